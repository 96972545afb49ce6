#include "gui/display/screen_buffer.h"

#include "platform/global.h"

CScreenBuffer& CScreenBuffer::GetInstance() {
  static constinit Global<CScreenBuffer> instance;
  return *instance;
}

void CScreenBuffer::SetDisplay(EFI_GRAPHICS_OUTPUT_PROTOCOL* display) {
  display_ = display;
  saved_.Reset();
}

void CScreenBuffer::Capture() {
  saved_.Reset();
  if (!display_) return;
  const EFI_GRAPHICS_OUTPUT_MODE_INFORMATION& mode = *display_->Mode->Info;
  if (saved_.Allocate(static_cast<int>(mode.HorizontalResolution), static_cast<int>(mode.VerticalResolution))) {
    Transfer(EfiBltVideoToBltBuffer, saved_.Bounds(), saved_);
  }
}

void CScreenBuffer::Restore() {
  if (!saved_.IsEmpty()) Transfer(EfiBltBufferToVideo, saved_.Bounds(), saved_);
}

void CScreenBuffer::BlitRects(std::span<const gfx::IntRect> rects, const gfx::Bitmap& screen) {
  for (const gfx::IntRect& area : rects) Transfer(EfiBltBufferToVideo, area, screen);
}

void CScreenBuffer::PaintBlack() {
  if (!display_) return;
  const EFI_GRAPHICS_OUTPUT_MODE_INFORMATION& mode = *display_->Mode->Info;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL black{};
  IgnoreStatus(display_->Blt(display_, &black, EfiBltVideoFill, 0, 0, 0, 0, mode.HorizontalResolution,
                             mode.VerticalResolution, 0),
               "the screen shows what it can");
}

void CScreenBuffer::Transfer(EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation, const gfx::IntRect& area,
                             const gfx::Bitmap& screen) {
  if (!display_) return;
  auto* pixels = reinterpret_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL*>(const_cast<gfx::Pixel*>(screen.Row(0)));
  IgnoreStatus(display_->Blt(display_, pixels, operation, area.left, area.top, area.left, area.top, area.Width(),
                             area.Height(), screen.Width() * sizeof(gfx::Pixel)),
               "the screen shows what it can");
}
