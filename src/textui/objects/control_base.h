// The base of everything that has a place on the text screen.
#pragma once

#include "textui/objects/root_object.h"

enum class FrameKind : uint32_t { Controls = 0, Title = 1, Help = 2, Legend = 3, Tabs = 4, BottomLine = 5 };

// What a control is told of the frame that asks for its height.
struct FrameExtent {
  uint16_t width;
  uint16_t leftMargin;
};

struct ControlBase : RootObject {
  using Base = RootObject;
  struct Methods : Base::Methods {
    EFI_NODISCARD EFI_STATUS (*SetFocus)(ControlBase& control, uint8_t focus);
    EFI_NODISCARD EFI_STATUS (*SetPosition)(ControlBase& control, uint16_t column, uint16_t row);
    EFI_NODISCARD EFI_STATUS (*SetSize)(ControlBase& control, uint16_t width, uint16_t height);
    // A zero leaves that colour as it is.
    EFI_NODISCARD EFI_STATUS (*SetColors)(ControlBase& control, uint8_t foreground, uint8_t background);
    // Without a frame, at the width that the control has.
    EFI_NODISCARD EFI_STATUS (*GetHeight)(ControlBase& control, const FrameExtent* frame, uint16_t& lines);

    template <class Base>
    constexpr void ForwardTo() {
      RootObject::Methods::ForwardTo<Base>();
      SetFocus = Forward<Base, &Methods::SetFocus>;
      SetPosition = Forward<Base, &Methods::SetPosition>;
      SetSize = Forward<Base, &Methods::SetSize>;
      SetColors = Forward<Base, &Methods::SetColors>;
      GetHeight = Forward<Base, &Methods::GetHeight>;
    }
  };
  static Methods Class;

  [[nodiscard]] EFI_STATUS SetFocus(uint8_t value) { return Slots().SetFocus(*this, value); }
  [[nodiscard]] EFI_STATUS SetPosition(uint16_t left, uint16_t top) { return Slots().SetPosition(*this, left, top); }
  [[nodiscard]] EFI_STATUS SetSize(uint16_t columns, uint16_t rows) { return Slots().SetSize(*this, columns, rows); }
  [[nodiscard]] EFI_STATUS SetColors(uint8_t front, uint8_t back) { return Slots().SetColors(*this, front, back); }
  [[nodiscard]] EFI_STATUS GetHeight(const FrameExtent* frame, uint16_t& lines) {
    return Slots().GetHeight(*this, frame, lines);
  }

  uint8_t Attribute() const { return foreground | background; }
  bool Contains(const TextPointerEvent& pointer) const;

  ControlRecord record{};  // the head only, without the default values
  uint16_t column = 0;
  uint16_t row = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t foreground = 0;
  uint8_t background = 0;
  uint8_t focus = 0;
  bool editing = false;
  FrameKind frameKind = FrameKind::Controls;

 protected:
  template <class Table = Methods>
  Table& Slots() const {
    return *static_cast<Table*>(methods);
  }
};

// A record for an object that shows no question of a form. The opcode must outlive the object.
ControlRecord MakeUpRecord(EFI_HII_HANDLE strings, const IfrOpcode& opcode, ControlType type = ControlType::None);

// Three ways to fill the SetFocus slot.
[[nodiscard]] EFI_STATUS StoreFocus(ControlBase& control, uint8_t focus);
// One kind of focus never replaces another.
[[nodiscard]] EFI_STATUS StoreFirstFocus(ControlBase& control, uint8_t focus);
// The same, but a control that is greyed out or hidden refuses it.
[[nodiscard]] EFI_STATUS StoreFocusIfUsable(ControlBase& control, uint8_t focus);
