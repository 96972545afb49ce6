// What elements tell their widgets, their listeners and each other.
#pragma once

#include <cstdint>

class CElement;

// x and y count from the top-left corner of the element that got the event first; they stay as they are while the
// event climbs the tree.
struct PointerEvent {
  int32_t x = 0;
  int32_t y = 0;
  CElement* target = nullptr;  // the element under the pointer, if any
};

// Sent between widgets, mostly upward with CElement::NotifyAncestor.
enum class Notification : uint32_t {
  FocusChainChanged = 3,
  // Keys that a control leaves to its container.
  Left = 0x9006,
  Right = 0x9007,
  Up = 0x9008,
  Down = 0x9009,
  Tab = 0x900D,
  PageUp = 0x9010,
  PageDown = 0x9011,
  Home = 0x9012,
  End = 0x9013,

  RevealFocus = 0x900C,  // scroll the focused item into view
  Collapse = 0x900E,
  Expand = 0x900F,

  FocusEntered = 0x10001,
  FocusLeft = 0x10002,
  HoverEntered = 0x10003,
  HoverLeft = 0x10004,
  Repaint = 0x10009,
};

// A listener hears of every change that shares a bit with its mask: one for Raised also hears X, Dirty and LaidOut.
enum class ChangeMask : uint32_t {
  X = 1,
  Y = 2,
  Width = 4,
  Height = 8,
  Dirty = 16,
  Raised = Dirty | X,
  LaidOut = Dirty | Y,
  Size = Width | Height,
};

constexpr ChangeMask operator|(ChangeMask a, ChangeMask b) {
  return static_cast<ChangeMask>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

constexpr bool SharesBit(ChangeMask a, ChangeMask b) { return static_cast<uint32_t>(a) & static_cast<uint32_t>(b); }
