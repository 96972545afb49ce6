#pragma once

#include "gui/controls/buttons/button.h"
#include "gui/timing/timer_client.h"

// The real-time clock: date and weekday, the time, and a small button that shows Attr::Icon. A click on either, or
// Enter, raises Activated, without data.
class CClock final : public CResponsiveControl, private CTimerClient {
 public:
  void ApplyAttributes(AttributeList attributes) override;
  void SetState(ControlState state) override;
  CElement* GetChildHost() override { return &date_->GetElement(); }
  void OnActivate() override { Report(ItemEvent::Activated); }
  void UpdateStateColors() override;

  void OnClick(const PointerEvent& event) override;
  bool OnKey(ActionCode action) override { return ActivateOnEnter(action); }

 protected:
  bool Build() override;
  void OnHoverChanged(const PointerEvent& event) override { ShareHoverWithParent(event); }

 private:
  static void OnButtonEvent(ItemId clock, ItemEvent event, void* data);

  void OnTick() override;
  CTextWidget* AddText(int32_t fontSize, int32_t x, int32_t width, int32_t height);
  void PlaceTexts();

  CButton* button_ = nullptr;
  CTextWidget* date_ = nullptr;
  CTextWidget* time_ = nullptr;
  CTextWidget* weekday_ = nullptr;
};
