#pragma once

#include "gui/controls/containers/focus_path.h"
#include "gui/controls/containers/list_container.h"

// A row that scrolls sideways, such as a strip of tabs. Left and Right move the focus along it, round the ends unless
// Attr::StopAtEnds is set. With Attr::ActivateOnMove, each child that they reach also gets Enter. Raises no events.
class CHorizontalListContainer final : public CListContainer {
 public:
  static constexpr WidgetClass kClass{u"CHorizontalListContainer"};

  CHorizontalListContainer() : CListContainer(Orientation::Horizontal) { SetClassName(&kClass); }

  void ApplyAttributes(AttributeList attributes) override;
  bool OnKey(ActionCode action) override;
  void Notify(Notification code) override;

 private:
  bool StepFocus(FocusStep step);
  bool FocusRegistered(FocusEntry entry);

  bool activateOnMove_ = false;
  AtEnd atEnd_ = AtEnd::Wrap;
};
