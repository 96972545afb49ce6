#pragma once

#include "gui/controls/display/label.h"
#include "gui/widget/click_action.h"

// An entry of a list box, as wide as its parent. It never has the keyboard focus: its focused look is the highlight of
// its list, which calls OnFocusIn and OnFocusOut.
class CListBoxItem : public CLabel {
 public:
  // Activating the entry invokes the action with the index.
  void SetClickAction(Ref<CClickAction> action, int32_t index);
  void SetColors(const ByLook<gfx::Color>& text, const ByLook<gfx::Color>& fill);
  // The selected entry, while its list has not the focus: a quiet form of the highlight.
  void SetMarked(bool marked);
  void UpdateStateColors() override;

  void ApplyAttributes(AttributeList attributes) override;
  CElement* GetChildHost() override { return nullptr; }
  void OnActivate() override;

  void OnClick(const PointerEvent&) override;
  void OnFocusIn() override;
  void OnWidthChanged() override;

 protected:
  bool Build() override;

 private:
  Ref<CClickAction> action_;
  int32_t index_ = 0;
  bool marked_ = false;
};

// An entry that is an item of a screen, and takes the focus like any other. Raises Activated, without data.
class CListItem final : public CListBoxItem {
 public:
  void OnActivate() override { Report(ItemEvent::Activated); }

  bool OnKey(ActionCode action) override { return action != ACTION_TAB && ActivateOnEnter(action); }
  void OnFocusIn() override { CLabel::OnFocusIn(); }
};
