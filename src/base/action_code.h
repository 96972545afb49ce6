// What an input means to the engine. Nothing navigates by raw keys: MapKeyToAction and MapPointerToAction
// (hook_calls.h) translate them, so that a board can choose its own.
#pragma once

#include <cstdint>

enum ActionCode : uint8_t {
  ACTION_NONE = 0,
  ACTION_LEFT = 1,
  ACTION_RIGHT = 2,
  ACTION_UP = 3,
  ACTION_DOWN = 4,
  ACTION_PAGE_UP = 5,
  ACTION_PAGE_DOWN = 6,
  ACTION_TAB = 7,
  ACTION_SHIFT_TAB = 8,
  ACTION_ENTER = 9,
  ACTION_PLUS = 10,
  ACTION_MINUS = 11,
  ACTION_BACKSPACE = 12,
  ACTION_ESCAPE = 13,
  ACTION_LETTER = 14,
  ACTION_DIGIT = 15,
  ACTION_HELP_UP = 16,
  ACTION_HELP_DOWN = 17,
  ACTION_HOME = 18,
  ACTION_END = 19,
  ACTION_CLICK = 20,
  ACTION_POINTER_DRAG = 21,
  ACTION_POINTER_EVENT9 = 22,
  ACTION_SPACE = 24,
};

enum class TextPointerKind : uint32_t { None = 0, RightClick = 1, Click = 2, DoubleClick = 4, Drag = 6, Event9 = 9 };

// A pointer event on the text screen.
struct TextPointerEvent {
  uint32_t row = 0;
  uint32_t column = 0;
  TextPointerKind kind = TextPointerKind::None;
};
