// What StartGraphicalSetup notes down for the screens.
#pragma once

#include "forms/strings/hii_strings.h"
#include "forms/variables/cache_array.h"
#include "platform/global.h"

// The board wants its own item left out of the screens that have one.
inline constinit bool gBoardItemLeftOut = false;

// CurrentLanguage at the first entry of this boot; empty before it.
inline constinit CHAR8 EntryLanguage[sizeof CurrentLanguage] = {};

// The variable cache as this run of setup found it, for the change list.
inline constinit Global<VarCacheArray> gEntrySnapshot;
