// The keyboard, text output and pointer protocols.
#pragma once

#include "platform/efi/base.h"

enum : uint16_t {
  SCAN_NULL,
  SCAN_UP,
  SCAN_DOWN,
  SCAN_RIGHT,
  SCAN_LEFT,
  SCAN_HOME,
  SCAN_END,
  SCAN_INSERT,
  SCAN_DELETE,
  SCAN_PAGE_UP,
  SCAN_PAGE_DOWN,
  SCAN_F1,
  SCAN_F2,
  SCAN_F3,
  SCAN_F4,
  SCAN_F5,
  SCAN_F6,
  SCAN_F7,
  SCAN_F8,
  SCAN_F9,
  SCAN_F10,
  SCAN_F11,
  SCAN_F12,
  SCAN_ESC,
  SCAN_PAUSE = 0x48,
};
static_assert(SCAN_ESC == 0x17);

inline constexpr CHAR16 CHAR_NULL = 0x00;
inline constexpr CHAR16 CHAR_BACKSPACE = 0x08;
inline constexpr CHAR16 CHAR_TAB = 0x09;
inline constexpr CHAR16 CHAR_LINEFEED = 0x0A;
inline constexpr CHAR16 CHAR_CARRIAGE_RETURN = 0x0D;

struct EFI_INPUT_KEY {
  uint16_t ScanCode;
  CHAR16 UnicodeChar;

  bool operator==(const EFI_INPUT_KEY&) const = default;
};

struct EFI_SIMPLE_TEXT_INPUT_PROTOCOL {
  static constexpr EFI_GUID kGuid = "387477C1-69C7-11D2-8E39-00A0C969723B"_guid;
  using Self = EFI_SIMPLE_TEXT_INPUT_PROTOCOL;

  EFI_NODISCARD EFI_STATUS(EFIAPI* Reset)(Self* self, BOOLEAN extendedVerification);
  EFI_NODISCARD EFI_STATUS(EFIAPI* ReadKeyStroke)(Self* self, EFI_INPUT_KEY* key);
  EFI_EVENT WaitForKey;
};

inline constexpr uint32_t EFI_SHIFT_STATE_VALID = 0x80000000;
inline constexpr uint32_t EFI_RIGHT_SHIFT_PRESSED = 0x001;
inline constexpr uint32_t EFI_LEFT_SHIFT_PRESSED = 0x002;
inline constexpr uint32_t EFI_RIGHT_CONTROL_PRESSED = 0x004;
inline constexpr uint32_t EFI_LEFT_CONTROL_PRESSED = 0x008;
inline constexpr uint32_t EFI_RIGHT_ALT_PRESSED = 0x010;
inline constexpr uint32_t EFI_LEFT_ALT_PRESSED = 0x020;
inline constexpr uint32_t EFI_RIGHT_LOGO_PRESSED = 0x040;
inline constexpr uint32_t EFI_LEFT_LOGO_PRESSED = 0x080;
inline constexpr uint32_t EFI_MENU_KEY_PRESSED = 0x100;
inline constexpr uint32_t EFI_SYS_REQ_PRESSED = 0x200;

using EFI_KEY_TOGGLE_STATE = uint8_t;
inline constexpr EFI_KEY_TOGGLE_STATE EFI_TOGGLE_STATE_VALID = 0x80;
inline constexpr EFI_KEY_TOGGLE_STATE EFI_KEY_STATE_EXPOSED = 0x40;
inline constexpr EFI_KEY_TOGGLE_STATE EFI_SCROLL_LOCK_ACTIVE = 0x01;
inline constexpr EFI_KEY_TOGGLE_STATE EFI_NUM_LOCK_ACTIVE = 0x02;
inline constexpr EFI_KEY_TOGGLE_STATE EFI_CAPS_LOCK_ACTIVE = 0x04;

struct EFI_KEY_STATE {
  uint32_t KeyShiftState;
  EFI_KEY_TOGGLE_STATE KeyToggleState;
};

struct EFI_KEY_DATA {
  EFI_INPUT_KEY Key;
  EFI_KEY_STATE KeyState;
};
static_assert(sizeof(EFI_KEY_DATA) == 12);

using EFI_KEY_NOTIFY_FUNCTION = StatusFunction<EFI_STATUS(EFIAPI*)(EFI_KEY_DATA* key)>;

struct EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL {
  static constexpr EFI_GUID kGuid = "DD9E7534-7762-4698-8C14-F58517A625AA"_guid;
  using Self = EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL;

  EFI_NODISCARD EFI_STATUS(EFIAPI* Reset)(Self* self, BOOLEAN extendedVerification);
  EFI_NODISCARD EFI_STATUS(EFIAPI* ReadKeyStrokeEx)(Self* self, EFI_KEY_DATA* key);
  EFI_EVENT WaitForKeyEx;
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetState)(Self* self, EFI_KEY_TOGGLE_STATE* state);
  EFI_NODISCARD EFI_STATUS(EFIAPI* RegisterKeyNotify)(Self* self, EFI_KEY_DATA* key, EFI_KEY_NOTIFY_FUNCTION notify,
                                                      void** handle);
  EFI_NODISCARD EFI_STATUS(EFIAPI* UnregisterKeyNotify)(Self* self, void* handle);
};

// A text attribute is a foreground colour and one of the first eight as background: see EFI_TEXT_ATTR.
inline constexpr uint8_t EFI_BLACK = 0x00;
inline constexpr uint8_t EFI_BLUE = 0x01;
inline constexpr uint8_t EFI_GREEN = 0x02;
inline constexpr uint8_t EFI_CYAN = 0x03;
inline constexpr uint8_t EFI_RED = 0x04;
inline constexpr uint8_t EFI_MAGENTA = 0x05;
inline constexpr uint8_t EFI_BROWN = 0x06;
inline constexpr uint8_t EFI_LIGHTGRAY = 0x07;
inline constexpr uint8_t EFI_DARKGRAY = 0x08;
inline constexpr uint8_t EFI_LIGHTBLUE = 0x09;
inline constexpr uint8_t EFI_LIGHTGREEN = 0x0A;
inline constexpr uint8_t EFI_LIGHTCYAN = 0x0B;
inline constexpr uint8_t EFI_LIGHTRED = 0x0C;
inline constexpr uint8_t EFI_LIGHTMAGENTA = 0x0D;
inline constexpr uint8_t EFI_YELLOW = 0x0E;
inline constexpr uint8_t EFI_WHITE = 0x0F;
inline constexpr uint8_t EFI_BRIGHT = 0x08;
inline constexpr uint8_t EFI_BACKGROUND_BLACK = 0x00;
inline constexpr uint8_t EFI_BACKGROUND_BLUE = 0x10;
inline constexpr uint8_t EFI_BACKGROUND_GREEN = 0x20;
inline constexpr uint8_t EFI_BACKGROUND_CYAN = 0x30;
inline constexpr uint8_t EFI_BACKGROUND_RED = 0x40;
inline constexpr uint8_t EFI_BACKGROUND_MAGENTA = 0x50;
inline constexpr uint8_t EFI_BACKGROUND_BROWN = 0x60;
inline constexpr uint8_t EFI_BACKGROUND_LIGHTGRAY = 0x70;

constexpr uint8_t EFI_TEXT_ATTR(uint8_t foreground, uint8_t background) { return foreground | background << 4; }

inline constexpr CHAR16 BOXDRAW_HORIZONTAL = 0x2500;
inline constexpr CHAR16 BOXDRAW_VERTICAL = 0x2502;
inline constexpr CHAR16 BOXDRAW_DOWN_RIGHT = 0x250C;
inline constexpr CHAR16 BOXDRAW_DOWN_LEFT = 0x2510;
inline constexpr CHAR16 BOXDRAW_UP_RIGHT = 0x2514;
inline constexpr CHAR16 BOXDRAW_UP_LEFT = 0x2518;
inline constexpr CHAR16 BOXDRAW_VERTICAL_RIGHT = 0x251C;
inline constexpr CHAR16 BOXDRAW_VERTICAL_LEFT = 0x2524;
inline constexpr CHAR16 BOXDRAW_DOWN_HORIZONTAL = 0x252C;
inline constexpr CHAR16 BOXDRAW_UP_HORIZONTAL = 0x2534;
inline constexpr CHAR16 BOXDRAW_VERTICAL_HORIZONTAL = 0x253C;
inline constexpr CHAR16 BOXDRAW_DOUBLE_HORIZONTAL = 0x2550;
inline constexpr CHAR16 BOXDRAW_DOUBLE_VERTICAL = 0x2551;
inline constexpr CHAR16 BOXDRAW_DOUBLE_DOWN_RIGHT = 0x2554;
inline constexpr CHAR16 BOXDRAW_DOUBLE_DOWN_LEFT = 0x2557;
inline constexpr CHAR16 BOXDRAW_DOUBLE_UP_RIGHT = 0x255A;
inline constexpr CHAR16 BOXDRAW_DOUBLE_UP_LEFT = 0x255D;
inline constexpr CHAR16 BLOCKELEMENT_FULL_BLOCK = 0x2588;
inline constexpr CHAR16 BLOCKELEMENT_LIGHT_SHADE = 0x2591;
inline constexpr CHAR16 GEOMETRICSHAPE_UP_TRIANGLE = 0x25B2;
inline constexpr CHAR16 GEOMETRICSHAPE_RIGHT_TRIANGLE = 0x25BA;
inline constexpr CHAR16 GEOMETRICSHAPE_DOWN_TRIANGLE = 0x25BC;
inline constexpr CHAR16 GEOMETRICSHAPE_LEFT_TRIANGLE = 0x25C4;
inline constexpr CHAR16 ARROW_LEFT = 0x2190;
inline constexpr CHAR16 ARROW_UP = 0x2191;
inline constexpr CHAR16 ARROW_RIGHT = 0x2192;
inline constexpr CHAR16 ARROW_DOWN = 0x2193;

// Inside a text, these switch between glyphs of one column and of two.
inline constexpr CHAR16 NARROW_CHAR = 0xFFF0;
inline constexpr CHAR16 WIDE_CHAR = 0xFFF1;

struct EFI_SIMPLE_TEXT_OUTPUT_MODE {
  int32_t MaxMode;
  int32_t Mode;
  int32_t Attribute;
  int32_t CursorColumn;
  int32_t CursorRow;
  BOOLEAN CursorVisible;
};

struct EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL {
  static constexpr EFI_GUID kGuid = "387477C2-69C7-11D2-8E39-00A0C969723B"_guid;
  using Self = EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL;

  EFI_NODISCARD EFI_STATUS(EFIAPI* Reset)(Self* self, BOOLEAN extendedVerification);
  EFI_NODISCARD EFI_STATUS(EFIAPI* OutputString)(Self* self, const CHAR16* text);
  EFI_NODISCARD EFI_STATUS(EFIAPI* TestString)(Self* self, const CHAR16* text);
  EFI_NODISCARD EFI_STATUS(EFIAPI* QueryMode)(Self* self, UINTN mode, UINTN* columns, UINTN* rows);
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetMode)(Self* self, UINTN mode);
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetAttribute)(Self* self, UINTN attribute);
  EFI_NODISCARD EFI_STATUS(EFIAPI* ClearScreen)(Self* self);
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetCursorPosition)(Self* self, UINTN column, UINTN row);
  EFI_NODISCARD EFI_STATUS(EFIAPI* EnableCursor)(Self* self, BOOLEAN visible);
  EFI_SIMPLE_TEXT_OUTPUT_MODE* Mode;
};
static_assert(offsetof(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL, Mode) == 72);

struct EFI_SIMPLE_POINTER_STATE {
  int32_t RelativeMovementX;
  int32_t RelativeMovementY;
  int32_t RelativeMovementZ;
  BOOLEAN LeftButton;
  BOOLEAN RightButton;
};

struct EFI_SIMPLE_POINTER_MODE {
  uint64_t ResolutionX;  // counts per millimetre
  uint64_t ResolutionY;
  uint64_t ResolutionZ;
  BOOLEAN LeftButton;
  BOOLEAN RightButton;
};

struct EFI_SIMPLE_POINTER_PROTOCOL {
  static constexpr EFI_GUID kGuid = "31878C87-0B75-11D5-9A4F-0090273FC14D"_guid;
  using Self = EFI_SIMPLE_POINTER_PROTOCOL;

  EFI_NODISCARD EFI_STATUS(EFIAPI* Reset)(Self* self, BOOLEAN extendedVerification);
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetState)(Self* self, EFI_SIMPLE_POINTER_STATE* state);
  EFI_EVENT WaitForInput;
  EFI_SIMPLE_POINTER_MODE* Mode;
};
