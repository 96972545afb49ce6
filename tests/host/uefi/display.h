// A graphics card: the Graphics Output protocol over a frame buffer in memory.
#pragma once

#include "platform/efi/graphics.h"
#include "tests/host/uefi/handles.h"

namespace host {

class Display : EFI_GRAPHICS_OUTPUT_PROTOCOL {
 public:
  struct Resolution {
    uint32_t width, height;

    bool operator==(const Resolution&) const = default;
  };
  struct Rectangle {
    UINTN x, y, width, height;

    bool operator==(const Rectangle&) const = default;
  };

  // Starts in the first mode.
  explicit Display(std::vector<Resolution> modes = {{800, 600}, {640, 480}, {1024, 768}, {1920, 1080}});

  Resolution Size() const { return modes_[mode_.Mode]; }
  // 0xRRGGBB.
  uint32_t At(size_t x, size_t y) const { return pixels_.at(y * Size().width + x) & 0xFFFFFF; }
  // Row by row. The top byte of a pixel is whatever was written there.
  const std::vector<uint32_t>& Pixels() const { return pixels_; }

  EFI_GRAPHICS_OUTPUT_PROTOCOL* Protocol() { return this; }
  // For more protocols on the same handle, such as an EDID.
  Device& Card() { return device_; }

  std::vector<Rectangle> drawn;  // by each Blt that changed the screen; a test may clear it
  size_t modeChanges = 0;

 private:
  EFI_GRAPHICS_OUTPUT_MODE_INFORMATION Describe(uint32_t mode) const;
  bool IsOnScreen(const Rectangle& area) const;
  uint32_t* PixelAddress(UINTN x, UINTN y) { return &pixels_[y * Size().width + x]; }

  EFI_STATUS OnQueryMode(uint32_t mode, UINTN* size, EFI_GRAPHICS_OUTPUT_MODE_INFORMATION** info);
  EFI_STATUS OnSetMode(uint32_t mode);
  EFI_STATUS OnBlt(EFI_GRAPHICS_OUTPUT_BLT_PIXEL* buffer, EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation, UINTN fromX,
                   UINTN fromY, UINTN toX, UINTN toY, UINTN width, UINTN height, UINTN delta);

  std::vector<Resolution> modes_;
  EFI_GRAPHICS_OUTPUT_MODE_INFORMATION info_{};
  EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE mode_{};
  std::vector<uint32_t> pixels_;
  Device device_{DevicePath().Pci(1)};
};

}  // namespace host
