// Do-nothing bodies of functions that are declared and called, but not built yet. This file only shrinks.

// The setup screens, as the graphical runtime calls them
#include "gui/app/screen_calls.h"

void RunVxFlash() { StartGraphicalSetup(); }

// The update utility
#include "update/update_utility.h"

void EnterVxFlashAction() {}
