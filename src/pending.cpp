// Do-nothing bodies of functions that are declared and called, but not built yet. This file only shrinks.

// The board's hook handlers
#include "board/hooks/board_hooks.h"

void CheckAm4VariableModel00() {}
void CheckAm4VariableModel10() {}
