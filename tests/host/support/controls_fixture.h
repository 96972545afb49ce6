// The fixture for tests of controls: an open interface, and controls set up as the screens do it.
#pragma once

#include "gui/controls/base/control.h"
#include "tests/host/support/gui_fixture.h"

// Gives the text, the value and the state in the screens' order.
struct ControlSetup {
  std::vector<ATTRIBUTE_RECORD> attributes;
  ValueKind kind = ValueKind::Text;
  ItemData text;
  ControlValue value;
  bool focusable = true;
  ControlState state = ControlState::Normal;
};

struct RaisedEvent {
  ItemId item;
  ItemEvent event;

  bool operator==(const RaisedEvent&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const RaisedEvent& raised) {
    return out << "event " << static_cast<int>(raised.event) << " of item " << raised.item;
  }
};

OptionList Options(const std::vector<std::u16string>& texts);

class ControlsTest : public GuiTest {
 protected:
  ControlsTest();
  ~ControlsTest() override { CloseGui(); }

  // Items are numbered from 1, in the order in which they are added.
  template <class Control>
  Control& Add(ControlSetup setup, CElement& parent = Content()) {
    Control* control = CreateWidget<Control>(parent);
    if (!control) host::Fail("no memory for a control");
    Bind(*control, std::move(setup));
    return *control;
  }
  void Bind(CControl& control, ControlSetup setup);

  // Those raised since the last call.
  std::vector<RaisedEvent> TakeEvents() { return std::exchange(events_, {}); }

  // Runs in every callback: to look at an event's data, or to act as a screen would.
  std::function<void(ItemId item, ItemEvent event, void* data)> onEvent;

 private:
  static inline ControlsTest* current_;

  std::vector<RaisedEvent> events_;
  ItemId lastItem_ = 0;
};
