#include "screens/advanced/menu_tooltips.h"

#include "forms/strings/hii_strings.h"
#include "gui/app/main_window.h"
#include "gui/widget/text_badge.h"

namespace {

constexpr int32_t kDrop = 32;
constexpr int32_t kWidth = 115;
constexpr int32_t kHeight = 25;
constexpr int32_t kPulledInFromEdge = 125;

}  // namespace

void ShowMenuTooltip(EFI_STRING_ID text, bool pullIn) {
  if (!CMainWindow::IsOpen()) return;
  const CMainWindow& window = CMainWindow::GetInstance();
  int32_t x = window.GetCursor().GetAbsoluteX();
  const int32_t y = window.GetCursor().GetAbsoluteY() + kDrop;
  if (x + kWidth > window.GetWidth()) {
    if (!pullIn) return HideMenuTooltip();
    x = window.GetWidth() - kPulledInFromEdge;
  }
  const PoolPtr<CHAR16> words = GetHiiString(kEngineStrings, text);
  if (!words || y + kHeight > window.GetHeight()) return HideMenuTooltip();
  CElement& badge = window.GetBadge().GetElement();
  badge.SetPosition(x, y);
  badge.SetSize(kWidth, kHeight);
  window.GetBadge().SetText(words.get());
  badge.SetVisible(true);
  badge.BringToFront();
}

void HideMenuTooltip() {
  if (!CMainWindow::IsOpen()) return;
  CElement& badge = CMainWindow::GetInstance().GetBadge().GetElement();
  badge.SetVisible(false);
  badge.SendToBack();
}
