#include "gui/display/compositor.h"

#include "gui/app/application.h"
#include "gui/display/composition.h"
#include "gui/display/screen_buffer.h"
#include "platform/global.h"

CCompositor& CCompositor::GetInstance() {
  static constinit Global<CCompositor> instance;
  return *instance;
}

CCompositor::CCompositor() {
  CApplication::GetInstance().AddPhaseCallback(*this, Phase::Paint);
  CApplication::GetInstance().AddPhaseCallback(*this, Phase::Compose);
}

bool CCompositor::SetRoot(CElement& root) {
  root_ = nullptr;
  if (screen_.Bounds() != root.GetBounds() && !screen_.Allocate(root.GetWidth(), root.GetHeight())) return false;
  root_ = &root;
  dirty_.Clear();
  InvalidateScreen();
  RequestPaintPhase();
  return true;
}

void CCompositor::RequestRepaint(CElement& element) {
  element.FlagDirty();
  RequestPaintPhase();
}

void CCompositor::RequestPaintPhase() { CApplication::GetInstance().RequestPhase(Phase::Paint); }

void CCompositor::InvalidateArea(const gfx::IntRect& area) {
  dirty_.Add(area, GetScreenRect());
  if (!dirty_.Rects().empty()) CApplication::GetInstance().RequestPhase(Phase::Compose);
}

bool CCompositor::IsScreenDirty() const {
  const std::span<const gfx::IntRect> rects = dirty_.Rects();
  return rects.size() == 1 && rects.front() == GetScreenRect();
}

void CCompositor::OnPhase(Phase phase) {
  if (phase == Phase::Paint && root_) root_->Paint();
  if (phase != Phase::Compose) return;
  if (root_) Compose();
  dirty_.Clear();
}

void CCompositor::Compose() {
  // A blur spreads every change, and must not work on pixels that it has blurred before.
  const bool blurred = root_->ShowsBlurredBackdrop();
  if (blurred) dirty_.Add(GetScreenRect(), GetScreenRect());
  for (const gfx::IntRect& area : dirty_.Rects()) ComposeArea(area, blurred ? nullptr : root_->FindCover(area));
  CScreenBuffer::GetInstance().BlitRects(dirty_.Rects(), screen_);
}

void CCompositor::ComposeArea(const gfx::IntRect& area, const CElement* cover) {
  gfx::Canvas canvas(screen_);
  canvas.ClipRect(area);
  if (!cover) canvas.DrawPaint({.color = gfx::kBlack});
  Composition composition{.target = screen_, .canvas = canvas, .cover = cover};
  root_->Composite(composition);
}
