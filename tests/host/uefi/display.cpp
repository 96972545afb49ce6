/*
 * Emulates a graphics output over a pixel vector whose layout follows the current mode. Setting a
 * mode rebuilds info_, pixels_ and mode_ together, and the bounds checks and pixel addresses of
 * later calls depend on them. A Blt checks its rectangles, notes the changed one in drawn, then
 * copies row by row.
 */
#include "tests/host/uefi/display.h"

#include "tests/host/uefi/implement.h"
#include "tests/host/uefi/memory.h"

namespace host {

Display::Display(std::vector<Resolution> modes) : EFI_GRAPHICS_OUTPUT_PROTOCOL{}, modes_(std::move(modes)) {
  Implement<&Display::OnQueryMode>(QueryMode);
  Implement<&Display::OnSetMode>(SetMode);
  Implement<&Display::OnBlt>(Blt);
  Mode = &mode_;
  IgnoreStatus(OnSetMode(0), "the stand-in has no one to tell");
  // Entering the first mode went through OnSetMode, which counted it; only later changes are to
  // count.
  modeChanges = 0;
  device_.Install(Protocol());
}

EFI_GRAPHICS_OUTPUT_MODE_INFORMATION Display::Describe(uint32_t mode) const {
  return {0, modes_[mode].width, modes_[mode].height, PixelBlueGreenRedReserved8BitPerColor, {}, modes_[mode].width};
}

bool Display::IsOnScreen(const Rectangle& area) const {
  const auto [width, height] = Size();
  // Testing x < width first keeps width - area.x from wrapping below zero. On a screen 800 wide, x
  // 790 allows a width of at most 10.
  return area.x < width && area.width <= width - area.x && area.y < height && area.height <= height - area.y;
}

EFI_STATUS Display::OnQueryMode(uint32_t mode, UINTN* size, EFI_GRAPHICS_OUTPUT_MODE_INFORMATION** info) {
  if (mode >= modes_.size() || size == nullptr || info == nullptr) return EFI_INVALID_PARAMETER;
  *size = sizeof(**info);
  return ReturnInPool(ToBytes(Describe(mode)), info);
}

EFI_STATUS Display::OnSetMode(uint32_t mode) {
  if (mode >= modes_.size()) return EFI_UNSUPPORTED;
  ++modeChanges;
  info_ = Describe(mode);
  // Resizing may move the pixels, so mode_ must take their address afterwards.
  pixels_.resize(size_t{modes_[mode].width} * modes_[mode].height);
  const size_t size = pixels_.size() * sizeof(uint32_t);
  std::memset(pixels_.data(), 0, size);
  mode_ = {static_cast<uint32_t>(modes_.size()),
           mode,
           &info_,
           sizeof(info_),
           reinterpret_cast<EFI_PHYSICAL_ADDRESS>(pixels_.data()),
           size};
  return EFI_SUCCESS;
}

EFI_STATUS Display::OnBlt(EFI_GRAPHICS_OUTPUT_BLT_PIXEL* buffer, EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation,
                          UINTN fromX, UINTN fromY, UINTN toX, UINTN toY, UINTN width, UINTN height, UINTN delta) {
  const bool reads = operation == EfiBltVideoToBltBuffer || operation == EfiBltVideoToVideo;
  const bool writes = operation != EfiBltVideoToBltBuffer;
  if (operation > EfiBltVideoToVideo || width == 0 || height == 0) return EFI_INVALID_PARAMETER;
  if (reads && !IsOnScreen({fromX, fromY, width, height})) return EFI_INVALID_PARAMETER;
  if (writes && !IsOnScreen({toX, toY, width, height})) return EFI_INVALID_PARAMETER;
  if (writes) drawn.push_back({toX, toY, width, height});

  const UINTN rowSize = width * sizeof(*buffer);
  const auto inBuffer = [&](UINTN x, UINTN y) -> void* {
    // delta is the length of a buffer row in bytes; 0 means that rows follow each other without a
    // gap.
    return reinterpret_cast<uint8_t*>(buffer + x) + y * (delta != 0 ? delta : rowSize);
  };
  const bool fills = operation == EfiBltVideoFill;
  // A fill repeats the first pixel of buffer over one row, which then is the source for each row
  // on the screen.
  const auto filling = fills ? std::vector(width, *buffer) : std::vector<EFI_GRAPHICS_OUTPUT_BLT_PIXEL>();
  for (UINTN i = 0; i < height; ++i) {
    const UINTN row = toY > fromY ? height - 1 - i : i;  // so that a move on the screen may overlap itself
    const void* from = fills ? filling.data() : reads ? PixelAddress(fromX, fromY + row) : inBuffer(fromX, fromY + row);
    // memmove copes with overlap within a row, and the row order with overlap between rows: a move
    // from y 0 to y 1 starts at the bottom.
    std::memmove(writes ? PixelAddress(toX, toY + row) : inBuffer(toX, toY + row), from, rowSize);
  }
  return EFI_SUCCESS;
}

}  // namespace host
