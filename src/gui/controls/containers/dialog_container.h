#pragma once

#include "gui/controls/containers/page_container.h"

// The root of a dialog: a page that the focus never leaves. The arrows and Tab go round its items.
class CDialogContainer : public CPageContainer {
 public:
  CDialogContainer();

  // Glides from `start` to `end`, and then takes its place at `rest`.
  void StartSlide(ScreenPoint start, ScreenPoint end, ScreenPoint rest);
  bool IsSliding() const { return slide_.IsRunning(); }

  void Notify(Notification code) override;

 protected:
  void OnAnimationStep(uint32_t tag, double progress) override;
  void OnAnimationFinished(uint32_t tag) override;

 private:
  void CycleFocus(FocusStep step);

  CAnimation slide_;
  ScreenPoint start_;
  ScreenPoint end_;
  ScreenPoint rest_;
};
