#pragma once

#include <cstdint>

// The colours of the text-mode interface, as GetColourScheme (hook_calls.h) hands them out. A foreground is the low
// half of a text attribute and a background the high half, so a cell's attribute is one of each, ORed.
struct ColorScheme {
  uint8_t background;
  uint8_t foreground;
  uint8_t accentBackground;
  uint8_t accentForeground;
  uint8_t focusedBackground;
  uint8_t focusedForeground;
  uint8_t unfocusedBackground;
  uint8_t unfocusedForeground;
  uint8_t promptBackground;
  uint8_t focusedPromptForeground;
  uint8_t promptForeground;
  uint8_t fieldBackground;
  uint8_t fieldForeground;
  uint8_t popupForeground;
  uint8_t popupBackground;
};

// What DefaultGetColours hands out. A change shows in every object made while it lasts.
extern ColorScheme DefaultColours;
