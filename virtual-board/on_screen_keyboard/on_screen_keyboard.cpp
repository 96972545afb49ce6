// The on-screen keyboard's protocol. It has no timer and keeps no picture: it acts when it is handed the pointer, and
// paints what has changed.
#include <algorithm>
#include <utility>

#include "platform/protocol.h"
#include "virtual-board/console/console.h"
#include "virtual-board/on_screen_keyboard/key_painter.h"
#include "virtual-board/stand_ins.h"

namespace vboard {
namespace {

using Self = OnScreenKeyboardProtocol;

constexpr int kBottomClearance = 24;
constexpr int kSideClearance = 2;  // for a frame

constinit Self gProtocol{};
constinit EFI_GRAPHICS_OUTPUT_PROTOCOL* gDisplay = nullptr;
constinit KeyMap gMap;  // without keys while it is stopped
constinit KeyboardState gState;
constinit int gLeft = 0, gTop = 0;
constinit bool gButtonHeld = false;

gfx::IntRect WholePicture() { return gfx::IntRect::FromSize(gMap.width, gMap.height); }

int ScreenWidth() { return gDisplay->Mode->Info->HorizontalResolution; }

[[nodiscard]] EFI_STATUS Draw(const gfx::IntRect& area) {
  if (!gProtocol.Shown) return EFI_SUCCESS;
  const auto pixels = PoolArray<EFI_GRAPHICS_OUTPUT_BLT_PIXEL>(area.Width() * area.Height());
  if (!pixels) return EFI_OUT_OF_RESOURCES;
  PaintKeyboard(gMap, gState, area, pixels.get());
  return gDisplay->Blt(gDisplay, pixels.get(), EfiBltBufferToVideo, 0, 0, gLeft + area.left, gTop + area.top,
                       area.Width(), area.Height(), 0);
}

void ChangeState(const KeyboardState& state) {
  const KeyboardState before = std::exchange(gState, state);
  constexpr const char* kKeptLook = "a key that cannot be drawn keeps its old look until the keyboard is drawn again";
  if (before.modifiers != state.modifiers) return IgnoreStatus(Draw(WholePicture()), kKeptLook);
  if (before.hovered && before.hovered != state.hovered) IgnoreStatus(Draw(before.hovered->area), kKeptLook);
  if (state.hovered && (before.hovered != state.hovered || before.pressed != state.pressed))
    IgnoreStatus(Draw(state.hovered->area), kKeptLook);
}

Modifiers Strike(const ScreenKey& key, Modifiers held) {
  if (key.role == ScreenKey::Role::Shift) return {!held.shift, held.capsLock};
  if (key.role == ScreenKey::Role::CapsLock) return {held.shift, !held.capsLock};
  InjectKey({.Key = {key.scanCode, key.TypedWith(held)},
             .KeyState = {EFI_SHIFT_STATE_VALID | (held.shift && !key.name.empty() ? EFI_LEFT_SHIFT_PRESSED : 0), 0}});
  return {false, held.capsLock};
}

// A key is struck when the button comes up over the key on which it went down.
EFIAPI EFI_STATUS SetPointer(Self*, PointerProtocol* pointer) {
  int32_t x = 0, y = 0, z = 0;
  PointerState buttons = PointerState::None;
  const bool present = gProtocol.Shown && pointer && !EFI_ERROR(pointer->GetPosition(pointer, &x, &y, &z)) &&
                       !EFI_ERROR(pointer->GetState(pointer, &buttons));
  const bool held = present && buttons == PointerState::LeftButton;

  KeyboardState next = gState;
  next.hovered = present ? gMap.KeyAt(x - gLeft, y - gTop) : nullptr;
  if (held && !gButtonHeld) next.pressed = next.hovered;
  if (!held) {
    if (next.pressed && next.pressed == next.hovered) next.modifiers = Strike(*next.pressed, next.modifiers);
    next.pressed = nullptr;
  }
  gButtonHeld = held;
  ChangeState(next);
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS Start(Self*) {
  if (!gDisplay) return EFI_NOT_READY;
  gMap = GetKeyMap(KeyboardLayout::None);
  gLeft = std::max((ScreenWidth() - gMap.width) / 2, 0);
  gTop = std::max(static_cast<int>(gDisplay->Mode->Info->VerticalResolution) - gMap.height - kBottomClearance, 0);
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS Show(Self*) {
  if (gMap.keys.empty()) return EFI_NOT_STARTED;
  gProtocol.Shown = true;
  return Draw(WholePicture());
}

EFIAPI EFI_STATUS Hide(Self*) {
  gState = {};
  if (!std::exchange(gProtocol.Shown, false)) return EFI_SUCCESS;
  return gDisplay->Blt(gDisplay, nullptr, EfiBltBufferToVideo, 0, 0, gLeft, gTop, gMap.width, gMap.height, 0);
}

EFIAPI EFI_STATUS Stop(Self* self) {
  IgnoreStatus(Hide(self), "the on-screen keyboard is a help: without it, the real keys still work");
  gMap = {};
  return EFI_SUCCESS;
}

// The new layout has its middle where the old one had it.
EFIAPI EFI_STATUS SetLayout(Self*, KeyboardLayout layout) {
  if (gMap.keys.empty()) return EFI_NOT_STARTED;
  const KeyMap map = GetKeyMap(layout);
  if (map.keys.data() == gMap.keys.data()) return EFI_SUCCESS;
  const int rightmost = ScreenWidth() - map.width - kSideClearance;
  gLeft = std::max(std::min(gLeft + (gMap.width - map.width) / 2, rightmost), kSideClearance);
  gMap = map;
  gState = {};
  return Draw(WholePicture());
}

EFIAPI EFI_STATUS GetSize(Self*, uint32_t* width, uint32_t* height) {
  if (!width || !height) return EFI_INVALID_PARAMETER;
  *width = gMap.width;
  *height = gMap.height;
  return EFI_SUCCESS;
}

// The caller has moved the picture already.
EFIAPI EFI_STATUS SetPosition(Self*, uint32_t, uint32_t y, uint32_t x) {
  if (x > INT16_MAX || y > INT16_MAX) return EFI_INVALID_PARAMETER;
  gLeft = x;
  gTop = y;
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS GetPosition(Self*, uint32_t, uint32_t* y, uint32_t* x) {
  if (!y || !x) return EFI_INVALID_PARAMETER;
  *x = gLeft;
  *y = gTop;
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS SetDisplay(Self* self, EFI_GRAPHICS_OUTPUT_PROTOCOL* display, BOOLEAN use) {
  IgnoreStatus(Stop(self), "released on the way out: nothing is left to undo");
  gDisplay = use ? display : nullptr;
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS GetPixels(Self*, EFI_GRAPHICS_OUTPUT_BLT_PIXEL** buffer) {
  if (!buffer || !*buffer) return EFI_INVALID_PARAMETER;
  PaintKeyboard(gMap, gState, WholePicture(), *buffer);
  return EFI_SUCCESS;
}

}  // namespace

[[nodiscard]] EFI_STATUS InstallOnScreenKeyboard() {
  gProtocol = {Start,       {},          Show,       Hide,  {},   SetLayout,  GetSize,
               SetPosition, GetPosition, SetPointer, false, Stop, SetDisplay, GetPixels};
  return InstallProtocol(&gProtocol);
}

}  // namespace vboard
