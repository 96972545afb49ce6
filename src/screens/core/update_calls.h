// The one place where the screens call up into the update utility, which defines these functions.
#pragma once

// Starts the utility from a row of setup.
void EnterVxFlashAction();
