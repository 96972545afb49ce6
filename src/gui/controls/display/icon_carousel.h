#pragma once

#include "gui/controls/base/responsive_control.h"

// One icon of a set, which changes to another with an animation. Raises Activated, without data, for a click.
class CIconCarousel final : public CResponsiveControl {
 public:
  enum class Transition {
    Slide,  // the new icon comes in from the right while the old one fades
    Zoom,   // the new icon grows from no width
  };

  CIconCarousel();

  void SetTransition(Transition transition);
  // Shows the icon at once. The one that it replaces is the old icon of the next slide.
  void SetImageIndex(uint16_t index);
  // A slide that is still running jumps to its end first.
  void StartSlide();

  void ApplyAttributes(AttributeList attributes) override;
  CElement* GetChildHost() override { return &GetElement(); }
  void UpdateStateColors() override;

  void OnClick(const PointerEvent& event) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  bool Build() override;
  void OnAnimationStep(uint32_t tag, double progress) override;
  void OnAnimationFinished(uint32_t) override { FinishSlide(); }
  void FinishSlide();

  CElement* current_ = nullptr;
  CElement* previous_ = nullptr;  // lies on top
  CAnimation animation_;
  Transition transition_ = Transition::Slide;
};
