// The scrolling area of the text POST screen. Messages written while the logo is up wait in the text screen buffer.
#pragma once

#include "textui/text_screen.h"

struct PostMessageArea {
  UINTN left = 0;
  UINTN top = 0;
  UINTN right = kFallbackTextColumns;  // exclusive
  UINTN bottom = kFallbackTextRows;    // inclusive
  UINTN cursorColumn = 0;
  UINTN cursorRow = 0;
  uint8_t attribute = kDefaultTextAttribute;
  bool placed = false;  // the text screen has been drawn, so messages show at once
};
inline constinit PostMessageArea PostMessages;

// Writes at the cursor. With `newLine` the next message starts on a row of its own, else right behind this one.
[[nodiscard]] EFI_STATUS WritePostMessage(const CHAR16* text, bool newLine);
void ScrollPostMessageArea();
// The first call moves the area, with what it holds, down to row `top`. Every call shows the messages.
void InitPostMessageArea(UINTN top);
// Keeps the messages readable when the screen is about to become narrower.
void CompactTextScreen(UINTN columns);
