#pragma once

#include "gui/controls/base/control.h"
#include "gui/controls/containers/focus_path.h"
#include "gui/controls/layouts/box_layout.h"

// A drawer with a row or a column of children. It slides in from the right when the pointer reaches its top right
// corner, and out again when the pointer leaves it to the left. It is then invisible, corner and all, until SetState
// shows it. Raises no events.
class CBoxContainer final : public CControl {
 public:
  CBoxContainer();

  void ApplyAttributes(AttributeList attributes) override;
  CElement* GetChildHost() override { return box_; }

  void OnHoverEnter(const PointerEvent& event) override;
  void OnHoverLeave(const PointerEvent&) override { CloseIfPointerLeft(); }
  bool OnKey(ActionCode action) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  void Notify(Notification code) override;

 private:
  bool Build() override;
  void CloseIfPointerLeft();
  void StartSlide(bool open);
  void OnAnimationStep(uint32_t tag, double progress) override;
  void OnAnimationFinished(uint32_t tag) override;

  CElement* box_ = nullptr;
  Ref<CBoxLayout> layout_;
  CAnimation drawerAnimation_;
  std::optional<ScreenPoint> home_;
  bool open_ = false;  // or opening
};
