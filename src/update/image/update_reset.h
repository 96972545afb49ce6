// How every road to the flash ends once the new firmware is written.
#pragma once

// Arms a 5-second reset, locks and clears the console input, says that the system will reset, and resets. It does not
// come back.
void ResetAfterFirmwareUpdate();
