#pragma once

#include <optional>

#include "gui/element/element.h"
#include "gui/input/focus_group.h"
#include "gui/input/pointer_listener.h"

// Turns the pointer's moves and buttons into events for the elements under it, and owns the focus group.
class CInputDispatcher final : public CPointerListener {
 public:
  static CInputDispatcher& GetInstance();
  CInputDispatcher();

  // The tree that takes pointer input.
  CElement* GetRoot() const { return root_; }
  void SetRoot(CElement* root) { root_ = root; }

  CFocusGroup& GetFocusGroup() { return focusGroup_; }
  CElement* GetPressed() const { return pressed_; }
  CElement* GetHovered() const { return hovered_; }

  // Lets go of the pressed element, without a click.
  void CancelPress();

  void OnPointerMove(ScreenPoint pointer) override;
  void OnLeftDown(ScreenPoint pointer) override;
  void OnLeftUp(ScreenPoint pointer) override;
  void OnRightDown(ScreenPoint pointer) override;
  void OnRightUp(ScreenPoint pointer) override;
  void OnAuxButton(ScreenPoint pointer) override;
  void ClearHover() override { hovered_ = nullptr; }

 private:
  CElement* HitTest(ScreenPoint pointer) const;

  WeakRef<CElement> root_;
  WeakRef<CElement> pressed_;
  WeakRef<CElement> hovered_;
  std::optional<ScreenPoint> pressPoint_;  // while releasing the button would make a click
  CFocusGroup focusGroup_;
};
