#include "gui/keyboard/on_screen_keyboard.h"

#include "gui/app/application.h"
#include "gui/app/main_window.h"
#include "gui/keyboard/keyboard_display.h"
#include "platform/protocol.h"

namespace {

using Display = EFI_GRAPHICS_OUTPUT_PROTOCOL;

constinit OnScreenKeyboardProtocol* gKeyboard = nullptr;
constinit Global<WeakRef<CKeyboardWindow>> gWindow;
constinit bool gShownByToggle = false;
constinit bool gShownOnRequest = false;

constinit Display* gRealDisplay = nullptr;
constinit PointerProtocol* gRealPointer = nullptr;
// What the keyboard gets in their place.
constinit Display gDisplay{};
constinit PointerProtocol gPointerProxy{};

// The display

[[nodiscard]] EFIAPI EFI_STATUS KeyboardQueryMode(Display*, uint32_t mode, UINTN* size,
                                                  EFI_GRAPHICS_OUTPUT_MODE_INFORMATION** info) {
  return gRealDisplay->QueryMode(gRealDisplay, mode, size, info);
}

[[nodiscard]] EFIAPI EFI_STATUS KeyboardSetMode(Display*, uint32_t mode) {
  return gRealDisplay->SetMode(gRealDisplay, mode);
}

// Empty for one that no screen could hold.
gfx::IntRect TransferAt(UINTN x, UINTN y, UINTN width, UINTN height) {
  return std::max({x, y, width, height}) > gfx::Bitmap::kMaxSide ? gfx::IntRect{}
                                                                 : gfx::IntRect::At(x, y, width, height);
}

[[nodiscard]] EFIAPI EFI_STATUS KeyboardBlt(Display*, EFI_GRAPHICS_OUTPUT_BLT_PIXEL* buffer,
                                            EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation, UINTN sourceX, UINTN sourceY,
                                            UINTN destinationX, UINTN destinationY, UINTN width, UINTN height, UINTN) {
  CKeyboardWindow* window = GetKeyboardWindow();
  if (!window || !gKeyboard) return EFI_NOT_FOUND;
  auto* pixels = reinterpret_cast<gfx::Pixel*>(buffer);
  if (operation == EfiBltVideoToBltBuffer && pixels)
    BltFromKeyboard(*window, GetKeyboardArea(*gKeyboard), pixels, TransferAt(sourceX, sourceY, width, height));
  if (operation != EfiBltBufferToVideo) return EFI_SUCCESS;
  window->GetElement().SetVisible(pixels != nullptr);
  if (pixels)
    BltToKeyboard(*window, GetKeyboardArea(*gKeyboard), pixels, TransferAt(destinationX, destinationY, width, height));
  return EFI_SUCCESS;
}

// The pointer

// The edges of the picture still belong to the interface.
bool TakesPointerAt(int32_t x, int32_t y) {
  if (!IsOnScreenKeyboardShown() || IsKeyboardWindowPressed()) return false;
  const gfx::IntRect area = GetKeyboardArea(*gKeyboard);
  return area.left < x && x < area.right && area.top < y && y < area.bottom;
}

[[nodiscard]] EFIAPI EFI_STATUS ProxyReadPosition(PointerProtocol*, int32_t* x, int32_t* y, int32_t* z) {
  if (!gKeyboard) return EFI_SUCCESS;
  if (!gKeyboard->Shown) return EFI_UNSUPPORTED;
  if (!x || !y || !z) return EFI_INVALID_PARAMETER;
  if (!EFI_ERROR(gRealPointer->GetPosition(gRealPointer, x, y, z)) && TakesPointerAt(*x, *y)) return EFI_SUCCESS;
  *x = *y = *z = 0;
  return EFI_NOT_READY;
}

[[nodiscard]] EFIAPI EFI_STATUS ProxyReadState(PointerProtocol* proxy, PointerState* state) {
  if (!gKeyboard) return EFI_SUCCESS;
  if (!state) return EFI_INVALID_PARAMETER;
  int32_t x = 0, y = 0, z = 0;
  const EFI_STATUS status = ProxyReadPosition(proxy, &x, &y, &z);
  *state = PointerState::None;
  if (!EFI_ERROR(status))
    IgnoreStatus(gRealPointer->GetState(gRealPointer, state), "a failed read leaves the value that was set before it");
  return status;
}

// The keyboard and its window

bool StartKeyboard() {
  const CPointerAdapter* adapter = CApplication::GetInstance().GetPointerAdapter();
  gRealDisplay = LocateProtocol<Display>();
  gKeyboard = adapter && gRealDisplay ? LocateProtocol<OnScreenKeyboardProtocol>() : nullptr;
  if (!gKeyboard) return false;

  gDisplay = {KeyboardQueryMode, KeyboardSetMode, KeyboardBlt, gRealDisplay->Mode};
  gRealPointer = &adapter->GetProtocol();
  gPointerProxy = *gRealPointer;
  gPointerProxy.GetPosition = ProxyReadPosition;
  gPointerProxy.GetState = ProxyReadState;
  IgnoreStatus(gKeyboard->SetPointer(gKeyboard, &gPointerProxy),
               "the on-screen keyboard is a help: without it, the real keys still work");
  IgnoreStatus(gKeyboard->SetDisplay(gKeyboard, &gDisplay, true),
               "the on-screen keyboard is a help: without it, the real keys still work");
  IgnoreStatus(gKeyboard->Start(gKeyboard), "the on-screen keyboard is a help: without it, the real keys still work");
  return true;
}

bool CreateKeyboardWindow() {
  if (!CMainWindow::IsOpen()) return false;
  CMainWindow& mainWindow = CMainWindow::GetInstance();
  *gWindow = CreateWidget<CKeyboardWindow>(mainWindow.GetElement());
  if (!GetKeyboardWindow()) return false;
  GetKeyboardWindow()->GetElement().SetVisible(false);
  mainWindow.GetCursor().BringToFront();
  return true;
}

void ShowKeyboardWindow() {
  IgnoreStatus(gKeyboard->Show(gKeyboard), "the on-screen keyboard is a help: without it, the real keys still work");
  CKeyboardWindow& window = *GetKeyboardWindow();
  window.GetElement().SetVisible(true);
  window.Refresh(true);
  window.GetElement().BringToFront();
}

void HideKeyboardWindow() {
  IgnoreStatus(gKeyboard->Hide(gKeyboard), "the on-screen keyboard is a help: without it, the real keys still work");
  if (CKeyboardWindow* window = GetKeyboardWindow()) window->GetElement().SendToBack();
}

}  // namespace

CKeyboardWindow* GetKeyboardWindow() { return gWindow->get(); }

bool IsKeyboardWindowPressed() { return GetKeyboardWindow() && GetKeyboardWindow()->IsPressed(); }

bool IsOnScreenKeyboardShown() { return gKeyboard && gKeyboard->Shown; }

void RaiseOnScreenKeyboard() {
  if (IsOnScreenKeyboardShown() && GetKeyboardWindow()) GetKeyboardWindow()->GetElement().BringToFront();
}

[[nodiscard]] EFI_STATUS EnsureOnScreenKeyboard() {
  if (!gKeyboard && !StartKeyboard()) return EFI_NOT_FOUND;
  if (!GetKeyboardWindow() && !CreateKeyboardWindow()) {
    ReleaseOnScreenKeyboard();
    return EFI_NOT_FOUND;
  }
  GetKeyboardWindow()->SetKeyboard(gKeyboard);
  return EFI_SUCCESS;
}

void ReleaseOnScreenKeyboard() {
  gShownByToggle = gShownOnRequest = false;
  if (!gKeyboard) return;
  IgnoreStatus(gKeyboard->Hide(gKeyboard), "the on-screen keyboard is a help: without it, the real keys still work");
  IgnoreStatus(gKeyboard->Stop(gKeyboard), "released on the way out: nothing is left to undo");
  IgnoreStatus(gKeyboard->SetDisplay(gKeyboard, nullptr, false),
               "the on-screen keyboard is a help: without it, the real keys still work");
  gKeyboard = nullptr;
  if (CKeyboardWindow* window = GetKeyboardWindow()) window->SetKeyboard(nullptr);
}

[[nodiscard]] EFI_STATUS ToggleOnScreenKeyboard() {
  if (const EFI_STATUS status = EnsureOnScreenKeyboard(); EFI_ERROR(status)) return status;
  gShownByToggle = !gKeyboard->Shown;
  gShownOnRequest = false;
  gShownByToggle ? ShowKeyboardWindow() : HideKeyboardWindow();
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS ShowOnScreenKeyboard(KeyboardRequest request) {
  if (const EFI_STATUS status = EnsureOnScreenKeyboard(); EFI_ERROR(status)) return status;
  if (request != KeyboardRequest::AsItIs)
    IgnoreStatus(gKeyboard->SetLayout(
                     gKeyboard, request == KeyboardRequest::Digits ? KeyboardLayout::Numeric : KeyboardLayout::Full),
                 "the on-screen keyboard is a help: without it, the real keys still work");
  gShownOnRequest = !gShownByToggle;
  gKeyboard->Shown ? RaiseOnScreenKeyboard() : ShowKeyboardWindow();
  return EFI_SUCCESS;
}

void HideOnScreenKeyboard() {
  if (!gKeyboard) return;
  if (std::exchange(gShownOnRequest, false)) HideKeyboardWindow();
  IgnoreStatus(gKeyboard->SetLayout(gKeyboard, KeyboardLayout::None),
               "the on-screen keyboard is a help: without it, the real keys still work");
}

bool IsPointerOnKeyboard(int32_t x, int32_t y) {
  if (!gKeyboard) return false;
  const bool taken = TakesPointerAt(x, y);
  IgnoreStatus(gKeyboard->SetPointer(gKeyboard, taken ? &gPointerProxy : nullptr),
               "the on-screen keyboard is a help: without it, the real keys still work");
  return taken;
}
