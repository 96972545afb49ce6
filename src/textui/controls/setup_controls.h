// The controls of the text-mode setup program, one class per kind of statement or question. A frame makes them from
// its page's records and places them; each draws its prompt in the label column and its value behind it.
#pragma once

#include "forms/ifr/option_list.h"
#include "lib/text.h"
#include "platform/efi/base.h"
#include "platform/vector.h"
#include "textui/objects/control_base.h"
#include "textui/objects/popup_selection_list.h"

// What most controls share.
struct SetupControl : ControlBase {
  using Base = ControlBase;
  static Methods Class;

  EFI_STRING_ID helpString = 0;
  uint16_t labelColumn = 0;
  uint8_t focusForeground = 0;
  uint8_t focusBackground = 0;
  uint8_t valueForeground = 0;
  uint8_t valueBackground = 0;
  uint8_t promptForeground = 0;         // without focus
  uint8_t focusedPromptForeground = 0;  // with focus
  uint8_t refreshCountdown = 0;
};

// A statement that the engine made up, such as an entry of the exit page. Enter calls back.
struct LabelControl : SetupControl {
  using Base = SetupControl;
  static Methods Class;
};

struct TextControl : SetupControl {
  using Base = SetupControl;
  struct Methods : Base::Methods {
    // Null leaves that text as it is.
    EFI_STATUS (*SetTexts)(TextControl& control, const CHAR16* prompt, const CHAR16* value);
  };
  static Methods Class;

  EFI_STATUS SetTexts(const CHAR16* prompt, const CHAR16* value) {
    return Slots<Methods>().SetTexts(*this, prompt, value);
  }

  PoolPtr<CHAR16> prompt;
  PoolPtr<CHAR16> value;
};

// A link to another page.
struct SubmenuControl : SetupControl {
  using Base = SetupControl;
  static Methods Class;
};

struct ResetButtonControl : SetupControl {
  using Base = SetupControl;
  static Methods Class;
};

struct ActionButtonControl : SetupControl {
  using Base = SetupControl;
  static Methods Class;
};

// A one-of or a check box: '+' and '-' step through the options, Enter opens them as a list.
struct OptionControl : SetupControl {
  using Base = SetupControl;
  static Methods Class;

  EFI_HII_HANDLE optionStrings = nullptr;
  Vector<QuestionOption> options;
  uint32_t current = 0;
  ObjectPtr<PopupSelectionList> list;
  bool listAnswered = false;
  bool listChose = false;
  bool interactive = false;
  EFI_QUESTION_ID questionId = 0;
  EFI_STRING_ID promptString = 0;
};

// Its entries in the stored order, one a row; the list moves them.
struct OrderedListControl : OptionControl {
  using Base = OptionControl;
  static Methods Class;

  uint8_t entryWidth = 1;
  uint16_t maxEntries = 0;
};

// The titles of the top pages, side by side.
struct MenuTabStrip : SetupControl {
  using Base = SetupControl;
  static Methods Class;

  Vector<uint16_t> topPages;
  uint32_t firstShown = 0;
};

struct PasswordControl : SetupControl {
  using Base = SetupControl;
  static Methods Class;

  SecretString lastPassword;
};

struct StringControl : SetupControl {
  using Base = SetupControl;
  static Methods Class;

  Vector<CHAR16> value;
  Vector<CHAR16> previous;
  uint16_t maxLength = 0;
  uint16_t displayWidth = 0;
};

// A value typed in place, in the row of the control.
struct EditControl : SetupControl {
  using Base = SetupControl;
  static Methods Class;

  const CHAR16* Text() const { return text.data(); }

  Vector<CHAR16> text;
  Vector<CHAR16> backup;
  uint16_t maxLength = 0;
  uint16_t displayWidth = 0;
  CHAR16 mask = 0;
  bool changed = false;
};

enum class NumericBase : uint8_t { Decimal = 10, Hex = 16, Signed = 32 };

struct NumericControl : EditControl {
  using Base = EditControl;
  static Methods Class;

  uint64_t minimum = 0;
  uint64_t maximum = 0;
  uint64_t step = 0;
  uint8_t valueWidth = 1;
  uint64_t value = 0;
  NumericBase base = NumericBase::Decimal;
};

// A date or a time in three fields.
struct ClockControl : SetupControl {
  using Base = SetupControl;
  static Methods Class;

  uint8_t field = 0;
  EFI_TIME value{};
};

struct DateControl : ClockControl {
  using Base = ClockControl;
  static Methods Class;
};

struct TimeControl : ClockControl {
  using Base = ClockControl;
  static Methods Class;
};

// Sets the control's value from storage again when its refresh interval runs out, unless something is being edited.
EFI_STATUS TimeControlRefreshTick(TimeControl& control, InputAction& action);
EFI_STATUS DateControlRefreshTick(DateControl& control, InputAction& action);
EFI_STATUS NumericControlRefreshTick(NumericControl& control, InputAction& action);
