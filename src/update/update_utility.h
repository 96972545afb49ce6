// The firmware update utility.
#pragma once

// Starts it from a row of setup.
void EnterVxFlashAction();
