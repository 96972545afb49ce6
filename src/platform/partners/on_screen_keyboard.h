// The board's on-screen keyboard, which a board need not have. It draws through the display that it is given, reads the
// pointer that it is given, and puts the keys into the console's input.
#pragma once

#include <cstddef>

#include "platform/efi/graphics.h"
#include "platform/partners/pointer.h"

enum class KeyboardLayout : uint32_t { None = 0, Numeric = 1, Full = 3 };  // None leaves the choice to the keyboard

struct OnScreenKeyboardProtocol {
  static constexpr EFI_GUID kGuid = "96FD60F3-0BC8-4A11-84F1-2EB1CB5BA5A3"_guid;
  using Self = OnScreenKeyboardProtocol;

  EFI_NODISCARD EFI_STATUS(EFIAPI* Start)(Self* self);
  void* Reserved1[2];
  EFI_NODISCARD EFI_STATUS(EFIAPI* Show)(Self* self);
  // Tells the display with a transfer to the screen that has no buffer.
  EFI_NODISCARD EFI_STATUS(EFIAPI* Hide)(Self* self);
  void* Reserved5[2];
  // May change size and position.
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetLayout)(Self* self, KeyboardLayout layout);
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetSize)(Self* self, uint32_t* width, uint32_t* height);
  // Of the top-left corner, on the screen. y comes first; `reserved` is 0.
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetPosition)(Self* self, uint32_t reserved, uint32_t y, uint32_t x);
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetPosition)(Self* self, uint32_t reserved, uint32_t* y, uint32_t* x);
  // Called after every poll of the pointer, with null while that is elsewhere. The keyboard may act on it at once.
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetPointer)(Self* self, PointerProtocol* pointer);
  BOOLEAN Shown;
  EFI_NODISCARD EFI_STATUS(EFIAPI* Stop)(Self* self);
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetDisplay)(Self* self, EFI_GRAPHICS_OUTPUT_PROTOCOL* display, BOOLEAN use);
  // Fills the caller's buffer with width x height pixels, whose reserved bytes are 0xFF.
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetPixels)(Self* self, EFI_GRAPHICS_OUTPUT_BLT_PIXEL** buffer);
};
static_assert(offsetof(OnScreenKeyboardProtocol, SetLayout) == 7 * sizeof(void*));
static_assert(offsetof(OnScreenKeyboardProtocol, Shown) == 12 * sizeof(void*));
static_assert(offsetof(OnScreenKeyboardProtocol, SetDisplay) == 14 * sizeof(void*));
