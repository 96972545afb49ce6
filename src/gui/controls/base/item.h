// How the screens' items and their controls know each other.
#pragma once

#include <cstdint>

#include "base/action_code.h"

// The class of control that an item gets.
enum class ItemType : uint32_t {
  Label = 1001,
  Button = 1002,
  ToggleSwitch = 1003,
  ListBox = 1004,
  Image = 1005,
  EditBox = 1006,
  Layer = 1007,  // a bare element as large as the screen
  OptionBox = 1008,
  ScaleSlider = 1009,
  DatePicker = 1010,
  TimePicker = 1011,
  ValueBar = 1012,
  ListItem = 1013,
  TextInput = 1014,
  Clock = 1015,
  Gauge = 1016,
  ImageText = 1017,
  Separator = 1018,
  Spinner = 1019,
  IconCarousel = 1020,
  CheckBox = 1021,
  IconButton = 1022,
  Page = 2001,
  VerticalList = 2002,
  HorizontalList = 2003,
  Group = 2004,
  Box = 2005,
  Flow = 2006,
  ReorderList = 2007,
  TreeNode = 2008,
  FanCurveGraph = 2009,
  Dialog = 2010,
  SetupPage = 2011,
};

// Opaque to the control, which hands it back with every event.
using ItemId = uintptr_t;
inline constexpr ItemId kNoItem = ~ItemId{0};  // 0 means the same

// Keys are reported under their action codes, and the first three share theirs.
enum class ItemEvent : int32_t {
  RowFocused = ACTION_UP,
  Activated = ACTION_ENTER,  // or a value was entered
  Cancelled = ACTION_ESCAPE,
  Tick = 23,
  FocusIn = 26,
  FocusOut = 27,
  HoverIn = 28,
  HoverOut = 29,
  DescendantFocused = 30,
  EditingBegins = 31,
  Clicked = 32,
};

// The data of RowFocused, where it has any.
inline constexpr int32_t kRowFocusArgument = 3;

constexpr ItemEvent KeyEvent(ActionCode action) { return static_cast<ItemEvent>(action); }

// What `data` (may be null) points to depends on the control and the event. It lasts only for the call.
// The callback may rebuild the page, and so destroy the control.
using ItemCallback = void (*)(ItemId item, ItemEvent event, void* data);
