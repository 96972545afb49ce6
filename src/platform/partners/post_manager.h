// The protocols that the engine publishes for the board's other drivers during POST.
#pragma once

#include "platform/efi/graphics.h"
#include "platform/efi/hii.h"

// The low half of a message box's type. The high half aligns the message: 0 centred, 1 left, 2 right.
enum MessageBoxButtons : uint8_t {
  kBoxNoButtons = 0,
  kBoxOk = 1,
  kBoxOkCancel = 2,
  kBoxYesNo = 3,
  kBoxCustomButtons = 4,
  kBoxProgress = 5,
};

// The colour kind of an extended message box, to which kBoxClearScreen may be added.
enum MessageBoxColour : uint32_t {
  kBoxColourDefault = 0,
  kBoxColourLight = 1,
  kBoxColourBlue = 2,
  kBoxColourGreen = 3,
  kBoxColourRed = 4,
  kBoxColourGrey = 6,
  kBoxClearScreen = 0x1000,
};

enum class ProgressBoxAction : uint8_t { Open = 1, Update = 2, Close = 3 };

// Where a picture or text goes on the logo screen. The offsets x and y count inward from the edges named.
enum class Placement : uint32_t {
  TopLeft = 0,
  TopCentre = 1,
  TopRight = 2,
  CentreRight = 3,
  BottomRight = 4,
  BottomCentre = 5,
  BottomLeft = 6,
  CentreLeft = 7,
  Centre = 8,
  Custom = 9,
};

struct BoxHotKey {
  uint16_t scanCode;
  CHAR16 unicodeChar;
  uint32_t shiftState;
};
static_assert(sizeof(BoxHotKey) == 8);

enum class TextBoxFilter : uint8_t { None = 0, Digits = 1, Letters = 2, LettersAndDigits = 3, Custom = 4 };

struct TextBoxItem {
  EFI_STRING_ID label;
  uint8_t maxLength;
  TextBoxFilter filter;
  BOOLEAN masked;
  CHAR16* text;  // the initial text, and the result
};
static_assert(sizeof(TextBoxItem) == 16 && offsetof(TextBoxItem, text) == 8);

using TextBoxFilterFunction = BOOLEAN(EFIAPI*)(uint16_t item, CHAR16 character, const CHAR16* text);

enum class PostMenuKind : uint8_t { Selectable = 0, Skipped = 1, Hidden = 2, Key = 3 };

struct PostMenuItem {
  // An item with this string is hidden, whatever its kind.
  static constexpr EFI_STRING_ID kHiddenString = 1;

  EFI_STRING_ID string;
  BoxHotKey key;
  void(EFIAPI* callback)(uint64_t context, void* menu, uint16_t index);
  uint64_t context;
  PostMenuKind kind;
};
static_assert(sizeof(PostMenuItem) == 40 && offsetof(PostMenuItem, key) == 4 && offsetof(PostMenuItem, kind) == 32);

// The box functions, which PostManagerProtocol and DisplayOverrideProtocol share.
using MsgBoxFunction =
    StatusFunction<EFI_STATUS(EFIAPI*)(const CHAR16* title, const CHAR16* message, uint8_t type, uint8_t* result)>;
using InitProgressBarFunction =
    StatusFunction<EFI_STATUS(EFIAPI*)(UINTN x, UINTN y, UINTN width, UINTN height, UINTN steps)>;
using InfoBoxFunction = StatusFunction<EFI_STATUS(EFIAPI*)(const CHAR16* title, const CHAR16* message,
                                                           uint32_t timeoutSeconds, EFI_EVENT* timer)>;
using PostMenuFunction =
    StatusFunction<EFI_STATUS(EFIAPI*)(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID legend,
                                       PostMenuItem* items, uint16_t count, uint16_t* selection)>;
using MsgBoxExFunction = StatusFunction<EFI_STATUS(EFIAPI*)(
    const CHAR16* title, const CHAR16* message, const CHAR16* legend, uint32_t colour, uint8_t type,
    const EFI_STRING_ID* buttons, uint16_t buttonCount, const BoxHotKey* keys, uint16_t keyCount, uint8_t* result,
    BoxHotKey* pressedKey)>;
using ProgressBoxFunction =
    StatusFunction<EFI_STATUS(EFIAPI*)(ProgressBoxAction action, const CHAR16* title, const CHAR16* message,
                                       const CHAR16* legend, UINTN percent, void** box, BoxHotKey* pressedKey)>;
using TextBoxFunction = StatusFunction<EFI_STATUS(EFIAPI*)(
    EFI_HII_HANDLE strings, EFI_STRING_ID title, TextBoxItem* items, uint16_t count, TextBoxFilterFunction filter)>;

// The graphical setup puts its own dialogs into some slots while it runs, so do not keep a copy of one.
struct PostManagerProtocol {
  static constexpr EFI_GUID kGuid = "8A91B1E1-56C7-4ADC-ABEB-1C2CA1729EFF"_guid;

  // The platform's boot manager calls this once, when all devices are connected. It returns only after a fast boot.
  EFI_NODISCARD EFI_STATUS(EFIAPI* PostManagerHandshake)();
  EFI_NODISCARD EFI_STATUS(EFIAPI* DisplayPostMessage)(const CHAR16* text);
  EFI_NODISCARD EFI_STATUS(EFIAPI* DisplayPostMessageEx)(const CHAR16* text, UINTN attribute);
  EFI_NODISCARD EFI_STATUS(EFIAPI* DisplayTextImage)(const CHAR16* text, INTN x, INTN y, Placement placement,
                                                     EFI_GRAPHICS_OUTPUT_BLT_PIXEL foreground,
                                                     EFI_GRAPHICS_OUTPUT_BLT_PIXEL background);
  MsgBoxFunction DisplayMsgBox;
  EFI_NODISCARD EFI_STATUS(EFIAPI* SwitchToPostScreen)();
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetCursorPosition)(UINTN column, UINTN row);
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetCursorPosition)(UINTN* column, UINTN* row);
  InitProgressBarFunction InitProgressBar;
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetProgressBarPosition)();
  uint32_t(EFIAPI* GetPostStatus)();
  InfoBoxFunction DisplayInfoBox;
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetPostMessageAttribute)(uint8_t attribute);
  PostMenuFunction DisplayPostMenu;
  MsgBoxExFunction DisplayMsgBoxEx;
  ProgressBoxFunction DisplayProgressBox;
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetPostMessageAttribute)(uint8_t* attribute);
  TextBoxFunction DisplayTextBox;
};
static_assert(sizeof(PostManagerProtocol) == 18 * sizeof(void*));

struct ScreenChangeNotifyProtocol {
  static constexpr EFI_GUID kGuid = "73905351-EB4D-4637-A83B-D1BF6C1C48EB"_guid;

  // For a driver that has drawn over the logo.
  EFI_NODISCARD EFI_STATUS(EFIAPI* NotifyScreenChanged)();
};

struct PostServicesProtocol {
  static constexpr EFI_GUID kGuid = "42544F90-B0C2-42F2-884D-2769AE6599C5"_guid;

  // Polls the keyboard. EFI_NOT_READY while the user has asked for nothing.
  EFI_NODISCARD EFI_STATUS(EFIAPI* CheckPostHotKeys)(BOOLEAN* setupRequested, uint32_t* bootFlow);
  void(EFIAPI* StopPostKeyTimer)();
  void(EFIAPI* FreezeHddSecurity)();
};
