#include "engine/post/post_manager.h"

#include <algorithm>

#include "base/state.h"
#include "engine/logo/logo.h"
#include "engine/post/handshake.h"
#include "engine/post/post_messages.h"
#include "engine/post/post_screen.h"
#include "forms/strings/hii_protocols.h"
#include "textui/boxes/boxes.h"
#include "textui/graphics_screen.h"

namespace {

// The only attribute that DisplayPostMessageEx knows.
constexpr UINTN kContinueLine = 1;

bool IsOverridden() { return !EFI_ERROR(BindDisplayOverride()); }

// Has the board's override show a box, or else the engine itself.
template <typename Member, typename OwnBox, typename... Arguments>
[[nodiscard]] EFI_STATUS ShowBox(Member DisplayOverrideProtocol::*member, OwnBox ownBox, Arguments... arguments) {
  if (!gST->ConOut) return EFI_NOT_READY;
  return IsOverridden() ? (DisplayOverride->*member)(arguments...) : ownBox(arguments...);
}

[[nodiscard]] EFI_STATUS EFIAPI DisplayPostMessageEx(const CHAR16* text, UINTN attribute) {
  if (!InPost) return EFI_UNSUPPORTED;
  if (!gST->ConOut) return EFI_NOT_READY;
  return attribute == kContinueLine ? WritePostMessage(text, false) : EFI_UNSUPPORTED;
}

// The text screen has a logo of its own, which only a copy of the pixels can bring back.
[[nodiscard]] EFI_STATUS ShowMessageBoxKeepingPixels(const CHAR16* title, const CHAR16* message, uint8_t type,
                                                     uint8_t* result) {
  const auto onTextScreen = [] { return PostState == PostPhase::TextScreen; };
  const PixelSize screen = GetGopResolution();
  const PixelImage pixels = onTextScreen() ? CaptureScreen({0, 0, screen.width, screen.height}) : PixelImage{};
  SavedScreen cells = pixels ? SaveTextScreen() : nullptr;
  const EFI_STATUS status = ShowMessageBox(title, message, type, result);
  if (pixels && onTextScreen()) {
    RestoreTextScreen(std::move(cells));  // or the next POST message would draw the box again
    PlaceImage(pixels, Placement::TopLeft, 0, 0);
  }
  return status;
}

[[nodiscard]] EFI_STATUS EFIAPI DisplayMsgBox(const CHAR16* title, const CHAR16* message, uint8_t type,
                                              uint8_t* result) {
  return ShowBox(&DisplayOverrideProtocol::DisplayMsgBox, ShowMessageBoxKeepingPixels, title, message, type, result);
}

[[nodiscard]] EFI_STATUS EFIAPI SwitchToPostScreen() {
  if (!InPost || !QuietBoot) return EFI_UNSUPPORTED;
  LocateGraphicsOutput();
  if (!EngineGraphicsOutput) return EFI_UNSUPPORTED;
  QuietBoot = false;
  ErasePostLogo();
  MarkAllRowsDirty();
  FlushTextScreen();
  RedrawPostScreen();
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS EFIAPI SetCursorPosition(UINTN column, UINTN row) {
  if (column >= TextColumns || row >= TextRows) return EFI_UNSUPPORTED;
  PostMessages.cursorColumn = column;
  PostMessages.cursorRow = row;
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS EFIAPI GetCursorPosition(UINTN* column, UINTN* row) {
  if (!column || !row) return EFI_INVALID_PARAMETER;
  *column = std::min(PostMessages.cursorColumn, TextColumns - 1);
  *row = std::min(PostMessages.cursorRow, TextRows - 1);
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS EFIAPI InitProgressBar(UINTN x, UINTN y, UINTN width, UINTN height, UINTN steps) {
  if (IsOverridden()) return DisplayOverride->InitProgressBar(x, y, width, height, steps);
  if (steps == 0) return EFI_INVALID_PARAMETER;
  const UINTN step = width / steps;
  PostProgressBar = {
      .bounds = {x, y, step * steps, height}, .step = step, .position = PostProgressBar.position, .started = true};
  return EFI_SUCCESS;
}

uint32_t EFIAPI GetPostStatus() { return static_cast<uint32_t>(PostState); }

[[nodiscard]] EFI_STATUS EFIAPI DisplayInfoBox(const CHAR16* title, const CHAR16* message, uint32_t seconds,
                                               EFI_EVENT* timer) {
  return ShowBox(&DisplayOverrideProtocol::DisplayInfoBox, ShowTimedInfoBox, title, message, seconds, timer);
}

[[nodiscard]] EFI_STATUS EFIAPI SetPostMessageAttribute(uint8_t attribute) {
  PostMessages.attribute = attribute;
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS EFIAPI GetPostMessageAttribute(uint8_t* attribute) {
  if (!attribute) return EFI_INVALID_PARAMETER;
  *attribute = PostMessages.attribute;
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS EFIAPI DisplayPostMenu(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID legend,
                                                PostMenuItem* items, uint16_t count, uint16_t* selection) {
  if (PostState < PostPhase::WaitingForKeys) return EFI_NOT_READY;
  return ShowBox(&DisplayOverrideProtocol::DisplayPostMenu, ShowSelectionMenu, strings, title, legend, items, count,
                 selection);
}

[[nodiscard]] EFI_STATUS EFIAPI DisplayProgressBox(ProgressBoxAction action, const CHAR16* title, const CHAR16* message,
                                                   const CHAR16* legend, UINTN percent, void** box,
                                                   BoxHotKey* pressedKey) {
  return ShowBox(&DisplayOverrideProtocol::DisplayProgressBox, ShowProgressBox, action, title, message, legend, percent,
                 box, pressedKey);
}

[[nodiscard]] EFI_STATUS EFIAPI DisplayTextBox(EFI_HII_HANDLE strings, EFI_STRING_ID title, TextBoxItem* items,
                                               uint16_t count, TextBoxFilterFunction filter) {
  return ShowBox(&DisplayOverrideProtocol::DisplayTextBox, ShowTextEntryBox, strings, title, items, count, filter);
}

[[nodiscard]] EFI_STATUS EFIAPI NotifyScreenChanged() {
  InvalidateBootLogo();
  return EFI_SUCCESS;
}

}  // namespace

[[nodiscard]] EFI_STATUS EFIAPI DisplayPostMessage(const CHAR16* text) {
  if (!InPost) return EFI_UNSUPPORTED;
  return gST->ConOut ? WritePostMessage(text, true) : EFI_NOT_READY;
}

[[nodiscard]] EFI_STATUS EFIAPI DisplayTextImage(const CHAR16* text, INTN x, INTN y, Placement placement,
                                                 BltPixel foreground, BltPixel background) {
  if (!gST->ConOut) return EFI_NOT_READY;
  LocateGraphicsOutput();
  if (EFI_ERROR(LocateHiiProtocols()) || GetGopResolution().width == 0 || !QuietBoot) return EFI_UNSUPPORTED;
  if (text && !*text) return EFI_SUCCESS;
  PixelImage bitmap;
  const EFI_STATUS status = TextToBitmap(text, foreground, background, bitmap);
  if (!EFI_ERROR(status)) PlaceImage(bitmap, placement, x, y);
  return status;
}

[[nodiscard]] EFI_STATUS EFIAPI SetProgressBarPosition() {
  if (IsOverridden()) return DisplayOverride->SetProgressBarPosition();
  if (!PostProgressBar.started) return EFI_UNSUPPORTED;
  DrawProgressBar();
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS EFIAPI DisplayMsgBoxEx(const CHAR16* title, const CHAR16* message, const CHAR16* legend,
                                                uint32_t colour, uint8_t type, const EFI_STRING_ID* buttons,
                                                uint16_t buttonCount, const BoxHotKey* keys, uint16_t keyCount,
                                                uint8_t* result, BoxHotKey* pressedKey) {
  return ShowBox(&DisplayOverrideProtocol::DisplayMsgBoxEx, ShowMessageBoxEx, title, message, legend, colour, type,
                 buttons, buttonCount, keys, keyCount, result, pressedKey);
}

constinit PostManagerProtocol PostManager{
    .PostManagerHandshake = PostManagerHandshake,
    .DisplayPostMessage = DisplayPostMessage,
    .DisplayPostMessageEx = DisplayPostMessageEx,
    .DisplayTextImage = DisplayTextImage,
    .DisplayMsgBox = DisplayMsgBox,
    .SwitchToPostScreen = SwitchToPostScreen,
    .SetCursorPosition = SetCursorPosition,
    .GetCursorPosition = GetCursorPosition,
    .InitProgressBar = InitProgressBar,
    .SetProgressBarPosition = SetProgressBarPosition,
    .GetPostStatus = GetPostStatus,
    .DisplayInfoBox = DisplayInfoBox,
    .SetPostMessageAttribute = SetPostMessageAttribute,
    .DisplayPostMenu = DisplayPostMenu,
    .DisplayMsgBoxEx = DisplayMsgBoxEx,
    .DisplayProgressBox = DisplayProgressBox,
    .GetPostMessageAttribute = GetPostMessageAttribute,
    .DisplayTextBox = DisplayTextBox,
};

constinit ScreenChangeNotifyProtocol ScreenChangeNotify{NotifyScreenChanged};
