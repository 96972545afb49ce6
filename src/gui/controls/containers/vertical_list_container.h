#pragma once

#include "gui/controls/containers/focus_path.h"
#include "gui/controls/containers/list_container.h"

// For OnKey of a vertical list: scrolls to its end as End does, but leaves the focus where it is.
inline constexpr ActionCode kActionShowLastItem{25};

// A column that scrolls. Up, Down, the page keys, Home and End move the focus through it and never out of it; Left,
// Right and Tab go to the enclosing container. Raises no events.
//
// It shows only the items that fit into it whole: one that its edges cut is hidden until it has been scrolled in, so
// that no sliver of a row is left at the top or the bottom. An item that is taller than the list is always shown.
class CVerticalListContainer final : public CListContainer {
 public:
  static constexpr WidgetClass kClass{u"CVerticalListContainer"};

  CVerticalListContainer() : CListContainer(Orientation::Vertical) { SetClassName(&kClass); }

  bool OnKey(ActionCode action) override;
  void Notify(Notification code) override;
  void OnHeightChanged() override;

 protected:
  bool Build() override;

 private:
  void HideCutItems();
  void StepFocus(FocusStep step);
  void GoToEnd(FocusStep end);
  void ShowLastItem();
  void TurnPage(FocusStep step);
  int32_t PageLength(FocusStep step) const;
  CElement* FindFocusableInView(FocusStep step) const;

  bool showingLastItem_ = false;
};
