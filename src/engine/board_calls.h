// The engine reaches up into the board's code through this header only. board/hooks/hook_table.cpp defines both
// tables, and lists there the handlers that run at each of the engine's extension points.
#pragma once

#include <span>

#include "engine/hook_table.h"
#include "engine/post/hot_keys.h"

// A hook that is listed runs its handlers, even if it has none; only one that is not listed runs the engine's default.
extern std::span<const HookRun> HookTable;
// The keys that the board claims during POST, asked in this order.
extern std::span<const HotKeyProvider> HotKeyProviders;
