// Finding settings by a word of their English prompt. The results are live rows, in the language of setup.
#pragma once

#include "screens/favourites/favourites.h"

inline constexpr size_t kMaxSearchResults = 512;
inline constexpr size_t kMaxSearchLength = 32;

// The board's settings whose English prompt holds the query, ignoring the case of ASCII letters, in page and control
// order. Only strings, one-ofs, check boxes and numerics are found, and none that stands for a list or shows and hides
// with a special variable.
Vector<FAVORITE_RECORD> FindSearchMatches(const CHAR16* query);

// A query of one character must be a digit.
bool IsSearchQueryLongEnough(const CHAR16* query);

// The search buttons of both modes: what F9 does.
void OnSearchButton(ITEM_RECORD& button, void*);
