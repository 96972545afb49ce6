// The fixture for tests of containers: short ways to fill them, and to follow the focus.
#pragma once

#include "gui/input/input_dispatcher.h"
#include "tests/host/support/controls_fixture.h"

class ContainersTest : public ControlsTest {
 protected:
  using Attributes = std::vector<ATTRIBUTE_RECORD>;

  static Attributes At(int x, int y, int width, int height, Attributes more = {}) {
    more.insert(more.begin(), {{Attr::X, x}, {Attr::Y, y}, {Attr::Width, width}, {Attr::Height, height}});
    return more;
  }

  template <class Container>
  Container& AddContainer(Attributes attributes, CElement& parent = Content()) {
    return Add<Container>({.attributes = std::move(attributes), .focusable = false}, parent);
  }

  // Bare controls, which take the focus and leave the navigation keys to their container.
  std::vector<CElement*> AddItems(CControl& container, int count, int width = 40, int height = 40) {
    std::vector<CElement*> items;
    while (std::ssize(items) < count) {
      items.push_back(&Add<CControl>({.attributes = At(0, 0, width, height)}, *container.GetChildHost()).GetElement());
    }
    return items;
  }

  static CElement* Focused() { return CInputDispatcher::GetInstance().GetFocusGroup().FindEntry(FocusEntry::Current); }
  void Focus(CElement& element) {
    App().SetFocus(element);
    Settle();
  }
  CElement* FocusAfter(host::Key key) {
    Press(key);
    return Focused();
  }
};
