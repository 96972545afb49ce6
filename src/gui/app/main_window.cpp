#include "gui/app/main_window.h"

#include "gui/display/compositor.h"
#include "gui/input/input_dispatcher.h"
#include "gui/timing/timer_service.h"
#include "image_ids.h"
#include "platform/global.h"
#include "platform/partners/image_set.h"

namespace {

constexpr int32_t kCursorSize = 32;

constinit Global<Ref<CElement>> gScreen;
constinit CMainWindow* gWindow = nullptr;

}  // namespace

bool CMainWindow::Open(int32_t width, int32_t height) {
  Close();
  const Ref<CElement> screen = MakeRef<CElement>();
  if (!screen) return false;
  screen->SetSize(width, height);
  CMainWindow* window = CreateWidget<CMainWindow>(*screen);
  CCompositor& compositor = CCompositor::GetInstance();
  if (!window || !compositor.SetRoot(*screen)) return false;

  compositor.overlay = &window->badge_->GetElement();
  compositor.cursor = window->cursor_;
  CInputDispatcher::GetInstance().SetRoot(&window->GetElement());
  *gScreen = screen;
  gWindow = window;
  return true;
}

void CMainWindow::Close() {
  *gScreen = nullptr;
  gWindow = nullptr;
  CInputDispatcher::GetInstance().GetFocusGroup().Clear();
  CTimerService::GetInstance().RemoveElementTimers();
}

bool CMainWindow::IsOpen() { return gWindow != nullptr; }

CMainWindow& CMainWindow::GetInstance() { return *gWindow; }

bool CMainWindow::Build() {
  CElement& screen = *GetElement().GetParent();
  GetElement().SetContent(false);
  GetElement().SetSize(screen.GetWidth(), screen.GetHeight());

  badge_ = CreateWidget<CTextBadge>(screen);
  cursor_ = CElement::Create(screen);
  if (!badge_ || !cursor_) return false;
  cursor_->SetSize(kCursorSize, kCursorSize);
  cursor_->SetPosition(screen.GetWidth() / 2, screen.GetHeight() / 2);
  cursor_->SetDrawImage(true);
  SetCursorShape(CursorShape::Arrow);
  return true;
}

void CMainWindow::SetCursorShape(CursorShape shape) {
  cursor_->SetImageByFileGuid(kGuiImageSetGuid, shape == CursorShape::Hand ? kImagePointerHand : kImagePointer);
}
