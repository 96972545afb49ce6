// Dates and times, edited field by field. A question on the real-time clock changes the clock at once.
#include <algorithm>

#include "engine/hooks.h"
#include "forms/questions/callbacks.h"
#include "forms/questions/conditions.h"
#include "forms/questions/date_time.h"
#include "forms/strings/hii_strings.h"
#include "lib/calendar.h"
#include "lib/format.h"
#include "lib/status_codes.h"
#include "textui/controls/control_drawing.h"
#include "textui/setup/setup_objects.h"
#include "textui/text_drawing.h"

namespace {

constexpr EFI_STRING_ID kSundayString = 60;
constexpr uint8_t kFieldCount = 3;
constexpr size_t kYearDigits = 4;

// The digits typed into the selected field of the one control of each kind that has some pending. A new digit
// stands behind the ones kept until the oldest is dropped.
struct DigitBuffer {
  CHAR16 digits[kYearDigits + 2];
  ClockControl* owner;
};
constinit DigitBuffer gDateDigits{};
constinit DigitBuffer gTimeDigits{};

bool IsDate(const ClockControl& control) { return control.record.type == ControlType::Date; }
DigitBuffer& DigitsOf(const ClockControl& control) { return IsDate(control) ? gDateDigits : gTimeDigits; }
bool IsYear(const ClockControl& control) { return IsDate(control) && control.field == 2; }
size_t DigitCount(const ClockControl& control) { return IsYear(control) ? kYearDigits : 2; }

struct FieldRange {
  uint16_t low;
  uint16_t high;
};
constexpr FieldRange kDateRanges[kFieldCount] = {{1, 12}, {1, 31}, {0, 9999}};
constexpr FieldRange kTimeRanges[kFieldCount] = {{0, 23}, {0, 59}, {0, 59}};

uint16_t FieldValue(const ClockControl& control, uint8_t field) {
  const EFI_TIME& v = control.value;
  const uint16_t date[] = {v.Month, v.Day, v.Year}, time[] = {v.Hour, v.Minute, v.Second};
  return IsDate(control) ? date[field] : time[field];
}

void SetField(ClockControl& control, uint8_t field, uint16_t value) {
  EFI_TIME& v = control.value;
  if (IsDate(control)) {
    if (field == 0) v.Month = value;
    if (field == 1) v.Day = value;
    if (field == 2) v.Year = value;
  } else {
    if (field == 0) v.Hour = value;
    if (field == 1) v.Minute = value;
    if (field == 2) v.Second = value;
  }
}

[[nodiscard]] EFI_STATUS ClockControlInitialize(ClockControl& control, const ControlRecord& record) {
  if (const EFI_STATUS status = SetupControl::Class.Initialize(control, record); EFI_ERROR(status)) return status;
  const ColorScheme colours = GetColourScheme();
  control.foreground = colours.accentForeground;
  control.background = colours.unfocusedBackground;
  control.valueForeground = colours.unfocusedForeground;
  control.field = 0;
  control.editing = false;
  IgnoreStatus(ReadDateTimeValue(record, control.value), "a failed read leaves the value that was set before it");
  return EFI_SUCCESS;
}

bool IsPending(const ClockControl& control) { return control.editing && DigitsOf(control).owner == &control; }

uint8_t FieldAttribute(const ClockControl& control, uint8_t field, uint8_t foreground) {
  if (foreground == EFI_DARKGRAY) return EFI_DARKGRAY | control.background;
  if (control.focus && field == control.field) return control.focusForeground | control.focusBackground;
  return control.valueForeground | control.background;
}

[[nodiscard]] EFI_STATUS ClockControlDraw(ClockControl& control) {
  const auto foreground = ShownForeground(control, control.foreground);
  if (!foreground) return EFI_UNSUPPORTED;
  if (!control.editing)
    IgnoreStatus(ReadDateTimeValue(control.record, control.value),
                 "a failed read leaves the value that was set before it");
  DrawLabelPrompt(control, *foreground);
  UINTN column = control.column + control.labelColumn;
  const uint8_t frame = *foreground | control.background;
  UINTN fields[kFieldCount] = {1, 4, 7};
  if (IsDate(control)) {
    const auto weekday = GetHiiString(kEngineStrings, kSundayString + GetDayOfWeek(control.value));
    const auto lead = FormatUnicodeAlloc(u"[%s ", weekday ? weekday.get() : u"");
    if (!lead) return EFI_OUT_OF_RESOURCES;
    column = DrawTextAt(column, control.row, std::u16string_view(lead.get()), frame);
    DrawTextAt(column, control.row, u"XX/XX/XXXX]", frame);
    fields[0] = 0, fields[1] = 3, fields[2] = 6;
  } else {
    DrawTextAt(column, control.row, u"[  :  :  ]", frame);
  }
  for (uint8_t field = 0; field < kFieldCount; ++field) {
    CHAR16 text[8];
    const bool year = IsDate(control) && field == 2;
    if (IsPending(control) && field == control.field) {
      FormatUnicode(text, year ? u"%4s" : u"%2s", DigitsOf(control).digits);
    } else {
      FormatUnicode(text, year ? u"%04d" : u"%02d", FieldValue(control, field));
    }
    DrawTextAt(column + fields[field], control.row, text, FieldAttribute(control, field, *foreground));
  }
  return DrawResult(control);
}

// A date that storage refuses, such as 30 February, is moved to one that it takes.
[[nodiscard]] EFI_STATUS WriteAdjusted(ClockControl& control, ActionCode code) {
  if (!EFI_ERROR(WriteDateTimeValue(control.record, control.value)) || !IsDate(control)) return EFI_SUCCESS;
  if (code == ACTION_MINUS) {
    while (control.value.Day >= 29) {
      --control.value.Day;
      if (!EFI_ERROR(WriteDateTimeValue(control.record, control.value))) return EFI_SUCCESS;
    }
    ++control.value.Year;
  } else {
    control.value.Day = 1;
    if (!EFI_ERROR(WriteDateTimeValue(control.record, control.value))) return EFI_SUCCESS;
    --control.value.Year;
  }
  return WriteDateTimeValue(control.record, control.value);
}

void StepField(ClockControl& control, ActionCode code) {
  const FieldRange range = (IsDate(control) ? kDateRanges : kTimeRanges)[control.field];
  const uint16_t value = FieldValue(control, control.field);
  uint16_t next = 0;
  if (code == ACTION_PLUS) next = value >= range.high ? range.low : value + 1;
  if (code == ACTION_MINUS) next = value <= range.low ? range.high : value - 1;
  SetField(control, control.field, next);
  LogIfFailed(WriteAdjusted(control, code), u"WriteAdjusted");
}

void EndPending(ClockControl& control) {
  control.editing = false;
  if (DigitsOf(control).owner == &control) DigitsOf(control).owner = nullptr;
}

void CommitDigits(ClockControl& control) {
  if (!IsPending(control)) return;
  uint32_t value = 0;
  for (const CHAR16* digit = DigitsOf(control).digits; *digit; ++digit) value = value * 10 + (*digit - u'0');
  EndPending(control);
  SetField(control, control.field, value);
  const ControlRecord record = control.record;
  SaveControlOldValue(&record);
  LogIfFailed(WriteDateTimeValue(record, control.value), u"WriteDateTimeValue");
  if (record.IsInteractive() && IsDateTimeInVariable(record)) {
    IgnoreStatus(CallControlCallback(record, record.questionId, CallbackKind::Change),
                 "the driver reports its own failures; the browser goes on as the standard has it");
  }
}

void KeepLastDigits(CHAR16* digits, size_t keep) {
  const size_t length = StrLength(digits);
  if (length > keep) std::copy_n(digits + length - keep, keep + 1, digits);
}

void TypeDigit(ClockControl& control, CHAR16 digit) {
  DigitBuffer& buffer = DigitsOf(control);
  if (!IsPending(control)) {
    if (buffer.owner) EndPending(*buffer.owner);
    FormatUnicode(buffer.digits, IsYear(control) ? u"%04d" : u"%02d", FieldValue(control, control.field));
    KeepLastDigits(buffer.digits, DigitCount(control));  // a stored value may have more
    buffer.owner = &control;
    control.editing = true;
  }
  const size_t length = StrLength(buffer.digits);
  buffer.digits[length] = digit;
  buffer.digits[length + 1] = 0;
  KeepLastDigits(buffer.digits, DigitCount(control));
}

[[nodiscard]] EFI_STATUS EditClock(ClockControl& control, InputAction& action, bool commitsDigits) {
  if (!AcceptsInput(control)) return EFI_UNSUPPORTED;
  // A clock has moved on since the control was drawn.
  if (!control.editing)
    IgnoreStatus(ReadDateTimeValue(control.record, control.value),
                 "a failed read leaves the value that was set before it");
  const ActionCode code = IsActivation(control, action) ? ACTION_ENTER : action.Code();
  switch (code) {
    case ACTION_TAB:
    case ACTION_ENTER:
    case ACTION_SHIFT_TAB:
      if (commitsDigits) CommitDigits(control);
      EndPending(control);
      control.field = (control.field + (code == ACTION_SHIFT_TAB ? kFieldCount - 1 : 1)) % kFieldCount;
      break;
    case ACTION_PLUS:
    case ACTION_MINUS:
      EndPending(control);
      StepField(control, code);
      break;
    case ACTION_DIGIT:
      if (!commitsDigits) return EFI_UNSUPPORTED;
      TypeDigit(control, action.key.unicodeChar);
      break;
    case ACTION_ESCAPE:
      if (!control.editing) return EFI_UNSUPPORTED;
      EndPending(control);
      break;
    default: return EFI_UNSUPPORTED;
  }
  IgnoreStatus(control.Draw(), "a text object that cannot lay itself out or draw leaves the screen as it was");
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS ClockControlHandleInput(ClockControl& control, InputAction& action) {
  if (action.kind == InputKind::Tick) return control.editing ? EFI_UNSUPPORTED : CountRefreshDown(control);
  return EditClock(control, action, true);
}

[[nodiscard]] EFI_STATUS ClockControlSetFocus(ClockControl& control, uint8_t focus) {
  if (focus && EvaluateControlCondition(control.record) != ConditionCode::None) return EFI_UNSUPPORTED;
  if (focus != control.focus) {
    control.field = 0;
    EndPending(control);
  }
  control.focus = focus;
  return EFI_SUCCESS;
}

void ForgetDigits(ClockControl& control) { EndPending(control); }

[[nodiscard]] EFI_STATUS RefreshTick(ClockControl& control, InputAction& action, bool commitsDigits) {
  if (action.kind != InputKind::Tick)
    return control.focus ? EditClock(control, action, commitsDigits) : EFI_UNSUPPORTED;
  if (control.editing || control.record.RefreshInterval() == 0) return EFI_UNSUPPORTED;
  return RefreshIfDue(control);
}

}  // namespace

[[nodiscard]] EFI_STATUS TimeControlRefreshTick(TimeControl& control, InputAction& action) {
  return RefreshTick(control, action, true);
}

[[nodiscard]] EFI_STATUS DateControlRefreshTick(DateControl& control, InputAction& action) {
  return RefreshTick(control, action, false);
}

constinit ClockControl::Methods ClockControl::Class = [] {
  auto methods = InheritMethods<ClockControl>();
  methods.Destroy = DestroyObject<ClockControl, ForgetDigits>;
  methods.Initialize = Method<ClockControlInitialize>;
  methods.Draw = Method<ClockControlDraw>;
  methods.HandleInput = Method<ClockControlHandleInput>;
  methods.SetFocus = Method<ClockControlSetFocus>;
  methods.GetHeight = OneLineHigh;
  return methods;
}();

constinit DateControl::Methods DateControl::Class = InheritMethods<DateControl>();
constinit TimeControl::Methods TimeControl::Class = InheritMethods<TimeControl>();
