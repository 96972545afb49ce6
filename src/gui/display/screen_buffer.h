#pragma once

#include <span>

#include "gfx/bitmap.h"
#include "platform/efi/graphics.h"

// The interface's only way to the display.
class CScreenBuffer {
 public:
  static CScreenBuffer& GetInstance();

  // Also drops the saved copy.
  void SetDisplay(EFI_GRAPHICS_OUTPUT_PROTOCOL* display);
  EFI_GRAPHICS_OUTPUT_PROTOCOL* GetDisplay() const { return display_; }

  // Saves what the display shows, before something else draws on it.
  void Capture();
  // Puts that back, as often as asked. Nothing happens when there was no memory for it.
  void Restore();

  // Copies these parts of a screen-sized bitmap to the same places on the display.
  void BlitRects(std::span<const gfx::IntRect> rects, const gfx::Bitmap& screen);
  void PaintBlack();

 private:
  void Transfer(EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation, const gfx::IntRect& area, const gfx::Bitmap& screen);

  EFI_GRAPHICS_OUTPUT_PROTOCOL* display_ = nullptr;
  gfx::Bitmap saved_;
};
