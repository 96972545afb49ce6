// The owner of every screen of a run. A screen's own file keeps only a WeakRef to it, which the end of the run clears.
#pragma once

#include "screens/core/item_tree.h"

// Whether the on-screen keyboard may stay up while the screen is shown.
enum class KeyboardRule { Stays, Parked };

// Gives the root; null when it is null or memory is short.
ITEM_NODE* KeepScreen(Ref<ITEM_NODE> root, KeyboardRule rule = KeyboardRule::Stays);
// Takes a screen and its widgets away, as before building it anew. Null does nothing.
void DropScreen(ITEM_NODE* root);
void DropAllScreens();

// Takes the blank page from behind a screen that covers it. Showing it brings it back.
void HideBlankPage();

bool ParksKeyboard(const ITEM_NODE& root);
