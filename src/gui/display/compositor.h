#pragma once

#include "gfx/canvas.h"
#include "gui/app/phase_callback.h"
#include "gui/display/dirty_region.h"
#include "gui/element/element.h"

// Keeps the display up to date with the element tree. The paint phase draws the layers of dirty elements; the compose
// phase puts the layers together where the screen has changed, and copies only those parts to the display.
class CCompositor final : public CPhaseCallback {
 public:
  static CCompositor& GetInstance();
  CCompositor();

  // Shows this tree, whose root has the screen's size, from the next pass on. False when memory is short.
  [[nodiscard]] bool SetRoot(CElement& root);
  CElement* GetRoot() const { return root_; }
  gfx::IntRect GetScreenRect() const { return root_ ? screen_.Bounds() : gfx::IntRect{}; }
  const gfx::Bitmap& GetScreenBitmap() const { return screen_; }

  void RequestRepaint(CElement& element);
  void RequestPaintPhase();
  void InvalidateElement(const CElement& element) {
    InvalidateArea(IsScreenDirty() ? GetScreenRect() : element.GetDrawnArea());
  }
  void InvalidateArea(const gfx::IntRect& area);
  void InvalidateScreen() { InvalidateArea(GetScreenRect()); }
  // The whole screen is composed in the next pass anyway: no area needs measuring until then.
  bool IsScreenDirty() const;

  void OnPhase(Phase phase) override;

  WeakRef<CElement> cursor;     // its position is the pointer's
  WeakRef<CElement> overlay;    // the element of the main window's badge
  WeakRef<CElement> keyTarget;  // the page on screen: gets the keys while nothing has the focus

 private:
  void Compose();
  void ComposeArea(const gfx::IntRect& area, const CElement* cover);

  WeakRef<CElement> root_;
  gfx::Bitmap screen_;
  DirtyRegion dirty_;
};
