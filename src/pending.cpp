// Do-nothing bodies of functions that are declared and called, but not built yet. This file only shrinks.

// The function keys of favourites, simple mode, search, screenshots and fan control
#include "screens/events/screen_keys.h"

// The setup screens, as the graphical runtime calls them
#include "gui/app/screen_calls.h"

void RunVxFlash() { StartGraphicalSetup(); }

// What advanced mode shows of the board, and the screens beside it
#include "screens/advanced/language_popup.h"
#include "screens/advanced/monitor_panel.h"
#include "screens/favourites/favourites.h"
#include "screens/simple/simple_mode.h"

// Simple mode, the fan page, the favourites page, the tuning presets and the update utility
#include "screens/fan/fan_page.h"
#include "screens/favourites/favourites_page.h"
#include "screens/simple/simple_mode.h"
#include "update/update_utility.h"

void EnterVxFlashAction() {}

// The board's hook handlers
#include "board/hooks/board_hooks.h"

void CheckAm4VariableModel00() {}
void CheckAm4VariableModel10() {}
