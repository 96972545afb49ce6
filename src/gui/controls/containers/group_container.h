#pragma once

#include "gui/controls/containers/fitted_container.h"
#include "gui/controls/containers/focus_path.h"
#include "gui/controls/layouts/wrap_layout.h"

// Which keys move the focus round a group's children. The others go to the enclosing container.
enum class GroupMode : int32_t {
  Row = 0,           // none
  Closed = 1,        // Left, Right and Tab
  Sideways = 2,      // Left and Right; so do unknown modes
  RightAligned = 3,  // Left and Right, with the children laid out from the bottom right
};

// A row of a few controls, such as the prompt and the value of a setting, on a band that lights up while one of them
// is hovered or focused.
//
// Raises RowFocused: without data when a child takes the focus, and with an int32_t, kRowFocusArgument, when it loses
// it.
class CGroupContainer final : public CFittedContainer {
 public:
  void ApplyAttributes(AttributeList attributes) override;

  bool OnKey(ActionCode) override { return false; }
  void OnYChanged() override { FitBand(); }
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  void Notify(Notification code) override;

 private:
  bool Build() override;
  void FitBand();
  void Navigate(Notification code);
  void OnChildFocused();
  void OnChildBlurred();
  void Light(gfx::Color fill);
  void Unlight();

  CElement* band_ = nullptr;
  Ref<CWrapLayout> wrap_;
  GroupMode mode_ = GroupMode::Row;
  bool rowFocused_ = false;
};
