#pragma once

#include "gui/controls/containers/page_container.h"

// The frame of the setup pages. Left and Right, from wherever inside it they come, go to its tab strip: the first
// child that is a horizontal list.
//
// Raises DescendantFocused when a control inside one of its pages takes the focus. The data pointer is that control's
// ItemId itself.
class CKovaSetupPageContainer final : public CPageContainer {
 public:
  static constexpr WidgetClass kClass{u"CKovaSetupPageContainer"};

  CKovaSetupPageContainer() { SetClassName(&kClass); }

  bool OnKey(ActionCode) override { return false; }
  void Notify(Notification code) override;

 private:
  void SendToTabStrip(ActionCode action);
  void ReportFocusedItem();

  bool inTabStrip_ = false;
};
