// The engine's flags that board code raises. Apart, since the engine's header and the vendor interface's cannot meet.
#include "board/info/board_info.h"
#include "engine/variables/variable_cache.h"

void RequestResetOnExit() { ResetOnExit = true; }
