// Values typed in place: the edit control, and numbers on top of it.
#include <algorithm>

#include "engine/hooks.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/questions/callbacks.h"
#include "forms/questions/conditions.h"
#include "forms/questions/question_helpers.h"
#include "forms/variables/variable_cache.h"
#include "lib/format.h"
#include "textui/controls/control_drawing.h"
#include "textui/setup/setup_objects.h"
#include "textui/text_drawing.h"

namespace {

constexpr uint16_t kShortestEdit = 4;
constexpr uint8_t kNumericDisplayMask = 0x30;
constexpr uint8_t kNumericHex = 0x20;
constexpr uint8_t kNumericUnsigned = 0x10;
constexpr uint8_t kNumericSizeMask = 0x03;

EFI_STATUS EditControlInitialize(EditControl& edit, const ControlRecord& record) {
  if (const EFI_STATUS status = SetupControl::Class.Initialize(edit, record); EFI_ERROR(status)) return status;
  const uint16_t width = GetQuestionWidth(record.opcode);
  edit.maxLength = width < 2 ? kShortestEdit : 3 * width;
  if (!edit.text.Resize(edit.maxLength + 1) || !edit.backup.Resize(edit.maxLength + 1)) return EFI_OUT_OF_RESOURCES;
  edit.mask = record.opcode->OpCode == EFI_IFR_PASSWORD_OP ? u'*' : 0;
  const ColorScheme colours = GetColourScheme();
  edit.valueBackground = colours.fieldBackground;
  edit.valueForeground = colours.fieldForeground;
  edit.editing = false;
  return EFI_SUCCESS;
}

void ResetDisplayWidth(EditControl& edit) {
  const int room = static_cast<int>(edit.width) - edit.labelColumn - 2;
  edit.displayWidth = std::max(std::min<int>(edit.maxLength, room), 0);
}

EFI_STATUS EditControlSetSize(EditControl& edit, uint16_t width, uint16_t height) {
  ControlBase::Class.SetSize(edit, width, height);
  ResetDisplayWidth(edit);
  return EFI_SUCCESS;
}

uint8_t FieldAttribute(const EditControl& edit) {
  if (edit.editing) return edit.valueForeground | edit.valueBackground;
  return edit.focus ? edit.focusForeground | edit.focusBackground : edit.foreground | edit.background;
}

EFI_STATUS EditControlDraw(EditControl& edit) {
  const auto foreground = ShownForeground(edit, edit.foreground);
  if (!foreground) return EFI_UNSUPPORTED;
  DrawLabelPrompt(edit, *foreground);
  const UINTN column = edit.column + edit.labelColumn;
  const uint8_t attribute = *foreground == EFI_DARKGRAY ? EFI_DARKGRAY | edit.background : FieldAttribute(edit);
  FillTextArea(column, edit.row, edit.displayWidth, 1, attribute);
  const size_t length = std::min<size_t>(StrLength(edit.Text()), edit.displayWidth);
  for (size_t index = 0; index < length; ++index) {
    DrawTextAt(column + index, edit.row, edit.mask ? edit.mask : edit.text[index], attribute);
  }
  return DrawResult(edit);
}

void EndEditing(EditControl& edit, bool keep) {
  if (!keep && edit.changed) std::copy(edit.backup.begin(), edit.backup.end(), edit.text.begin());
  edit.editing = edit.changed = false;
}

void NoteChange(EditControl& edit) {
  if (edit.changed) return;
  std::copy(edit.text.begin(), edit.text.end(), edit.backup.begin());
  edit.changed = true;
}

void Append(EditControl& edit, CHAR16 character) {
  if (!edit.editing) {
    NoteChange(edit);
    edit.text[0] = 0;
    edit.editing = true;
  }
  const size_t length = StrLength(edit.Text());
  if (length >= edit.maxLength) return;
  NoteChange(edit);
  edit.text[length] = character;
  edit.text[length + 1] = 0;
}

// Gives EFI_NOT_FOUND for a key that is not the edit's own.
EFI_STATUS EditKey(EditControl& edit, InputAction& action, bool (*accepts)(const EditControl&, CHAR16)) {
  switch (action.Code()) {
    case ACTION_LEFT:
    case ACTION_RIGHT: return edit.editing ? EFI_SUCCESS : EFI_UNSUPPORTED;
    case ACTION_UP:
    case ACTION_DOWN: return EFI_UNSUPPORTED;
    case ACTION_BACKSPACE:
      if (const size_t length = StrLength(edit.Text()); length > 0) {
        NoteChange(edit);
        edit.text[length - 1] = 0;
        edit.editing = true;
      }
      return EFI_SUCCESS;
    case ACTION_ESCAPE:
      if (!edit.editing) return EFI_UNSUPPORTED;
      EndEditing(edit, false);
      return EFI_SUCCESS;
    default: break;
  }
  const CHAR16 character = action.key.unicodeChar;
  if (action.key.scanCode != 0 || character < u' ' || !accepts(edit, character)) return EFI_NOT_FOUND;
  Append(edit, character);
  return EFI_SUCCESS;
}

bool AcceptsAny(const EditControl& edit, CHAR16) { return edit.record.type == ControlType::Numeric; }

EFI_STATUS EditControlHandleInput(EditControl& edit, InputAction& action) {
  if (action.kind == InputKind::Tick) return edit.editing ? EFI_UNSUPPORTED : CountRefreshDown(edit);
  if (!AcceptsInput(edit)) return EFI_UNSUPPORTED;
  if (IsActivation(edit, action)) {
    const size_t length = StrLength(edit.Text());
    EndEditing(edit, true);
    ReportValue(edit, edit.Text(), (length + 1) * sizeof(CHAR16));
    return EFI_SUCCESS;
  }
  if (!action.IsKey()) return EFI_UNSUPPORTED;
  const EFI_STATUS status = EditKey(edit, action, AcceptsAny);
  return status == EFI_NOT_FOUND ? EFI_UNSUPPORTED : status;
}

// A pending edit goes when the focus does.
EFI_STATUS EditControlSetFocus(EditControl& edit, uint8_t focus) {
  if (focus && EvaluateControlCondition(edit.record) != ConditionCode::None) return EFI_UNSUPPORTED;
  if (!focus && edit.editing) EndEditing(edit, false);
  edit.focus = focus;
  return EFI_SUCCESS;
}

// Numbers

bool IsSigned(const NumericControl& numeric) { return numeric.base == NumericBase::Signed; }

int64_t SignExtend(uint64_t value, uint8_t width) {
  if (width >= sizeof(uint64_t)) return static_cast<int64_t>(value);
  const int shift = 64 - 8 * width;
  return static_cast<int64_t>(value << shift) >> shift;
}

uint64_t Truncate(uint64_t value, uint8_t width) {
  return width >= sizeof(uint64_t) ? value : value & ((uint64_t{1} << 8 * width) - 1);
}

bool Below(const NumericControl& numeric, uint64_t a, uint64_t b) {
  if (IsSigned(numeric)) return SignExtend(a, numeric.valueWidth) < SignExtend(b, numeric.valueWidth);
  return a < b;
}

bool InRange(const NumericControl& numeric, uint64_t value) {
  return !Below(numeric, value, numeric.minimum) && !Below(numeric, numeric.maximum, value);
}

void ShowValue(NumericControl& numeric) {
  switch (numeric.base) {
    case NumericBase::Hex: FormatUnicodeN(numeric.text.data(), numeric.text.size(), u"%lx", numeric.value); break;
    case NumericBase::Decimal:
      // "%ld" reads the number as signed; one beyond its reach is written as its tens and its last digit.
      if (numeric.value > INT64_MAX) {
        FormatUnicodeN(numeric.text.data(), numeric.text.size(), u"%ld%d", numeric.value / 10,
                       static_cast<uint32_t>(numeric.value % 10));
      } else {
        FormatUnicodeN(numeric.text.data(), numeric.text.size(), u"%ld", numeric.value);
      }
      break;
    case NumericBase::Signed:
      if (numeric.valueWidth >= sizeof(uint64_t)) {
        FormatUnicodeN(numeric.text.data(), numeric.text.size(), u"%ld", numeric.value);
      } else {
        FormatUnicodeN(numeric.text.data(), numeric.text.size(), u"%d",
                       static_cast<int32_t>(SignExtend(numeric.value, numeric.valueWidth)));
      }
      break;
  }
}

uint64_t ReadNumber(const NumericControl& numeric) { return ReadQuestionValue(numeric, numeric.valueWidth); }

EFI_STATUS NumericControlInitialize(NumericControl& numeric, const ControlRecord& record) {
  if (const EFI_STATUS status = EditControl::Class.Initialize(numeric, record); EFI_ERROR(status)) return status;
  const auto* opcode = reinterpret_cast<const EFI_IFR_NUMERIC*>(record.opcode);
  numeric.minimum = GetQuestionMinimum(record.opcode);
  numeric.maximum = GetQuestionMaximum(record.opcode);
  numeric.step = GetQuestionStep(record.opcode);
  numeric.valueWidth = 1 << (opcode->Flags & kNumericSizeMask);
  const uint8_t display = opcode->Flags & kNumericDisplayMask;
  numeric.base = display == kNumericHex        ? NumericBase::Hex
                 : display == kNumericUnsigned ? NumericBase::Decimal
                                               : NumericBase::Signed;
  numeric.value = ReadNumber(numeric);
  if (!InRange(numeric, numeric.value)) {
    numeric.value = Below(numeric, numeric.value, numeric.minimum) ? numeric.minimum : numeric.maximum;
    if (GetQuestionWidth(record.opcode)) {
      SetVariableValue(record.variableIndex, GetQuestionOffset(record), numeric.valueWidth, &numeric.value);
    }
  }
  ShowValue(numeric);
  return EFI_SUCCESS;
}

bool FitsBase(const EditControl& edit, CHAR16 character) {
  const auto& numeric = static_cast<const NumericControl&>(edit);
  if (character >= u'0' && character <= u'9') return true;
  if (numeric.base == NumericBase::Hex) {
    return (character >= u'a' && character <= u'f') || (character >= u'A' && character <= u'F');
  }
  return character == u'-' && IsSigned(numeric);
}

// Empty for a text that is no number of the base.
std::optional<uint64_t> ParseNumber(const NumericControl& numeric) {
  const CHAR16* text = numeric.Text();
  const bool negative = IsSigned(numeric) && *text == u'-';
  if (negative) ++text;
  if (*text == 0) return numeric.minimum;
  const unsigned radix = numeric.base == NumericBase::Hex ? 16 : 10;
  uint64_t value = 0;
  for (; *text; ++text) {
    const CHAR16 c = *text;
    const unsigned digit = c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10;
    if (c < u'0' || digit >= radix || value > (UINT64_MAX - digit) / radix) return std::nullopt;
    value = value * radix + digit;
  }
  if (!IsSigned(numeric))
    return value <= Truncate(UINT64_MAX, numeric.valueWidth) ? std::optional(value) : std::nullopt;
  const int64_t limit = numeric.valueWidth >= 8 ? INT64_MAX : (int64_t{1} << (8 * numeric.valueWidth - 1)) - 1;
  if (value > static_cast<uint64_t>(limit) + negative) return std::nullopt;
  return Truncate(negative ? 0 - value : value, numeric.valueWidth);
}

void CancelEdit(NumericControl& numeric) {
  EndEditing(numeric, false);
  ShowValue(numeric);
}

void Store(NumericControl& numeric, uint64_t value) {
  numeric.value = value;
  ShowValue(numeric);
  ReportValue(numeric, &numeric.value, numeric.valueWidth);
}

EFI_STATUS Commit(NumericControl& numeric) {
  const auto value = ParseNumber(numeric);
  EndEditing(numeric, true);
  if (!value || !InRange(numeric, *value)) {
    ShowEngineNotice(EngineMessage::InvalidInputRange);
    CancelEdit(numeric);
    return EFI_SUCCESS;
  }
  Store(numeric, *value);
  return EFI_SUCCESS;
}

EFI_STATUS Step(NumericControl& numeric, ActionCode code) {
  const uint64_t value = code == ACTION_PLUS ? numeric.value + numeric.step : numeric.value - numeric.step;
  const uint64_t stepped = Truncate(value, numeric.valueWidth);
  const bool wrapped =
      code == ACTION_PLUS ? Below(numeric, stepped, numeric.value) : Below(numeric, numeric.value, stepped);
  if (numeric.editing) CancelEdit(numeric);
  if (!wrapped && InRange(numeric, stepped)) Store(numeric, stepped);
  numeric.Draw();
  return EFI_SUCCESS;
}

// Keys that move the focus or the window.
bool IsNavigation(ActionCode code) {
  switch (code) {
    case ACTION_UP:
    case ACTION_DOWN:
    case ACTION_PAGE_UP:
    case ACTION_PAGE_DOWN:
    case ACTION_HOME:
    case ACTION_END: return true;
    default: return false;
  }
}

EFI_STATUS NumericControlHandleInput(NumericControl& numeric, InputAction& action) {
  if (action.kind == InputKind::Tick) return numeric.editing ? EFI_UNSUPPORTED : CountRefreshDown(numeric);
  if (!AcceptsInput(numeric)) return EFI_UNSUPPORTED;
  if (IsActivation(numeric, action)) return Commit(numeric);
  if (!action.IsKey()) return EFI_UNSUPPORTED;
  const ActionCode code = action.Code();
  const bool plusOrMinus = code == ACTION_PLUS || code == ACTION_MINUS;
  if (plusOrMinus && numeric.step) return Step(numeric, code);
  // Without a step a signed number takes them as typed characters: '-' is its sign.
  if (plusOrMinus && !IsSigned(numeric)) {
    if (numeric.editing) CancelEdit(numeric);
    return EFI_SUCCESS;
  }
  if (IsNavigation(code)) {
    if (numeric.editing) CancelEdit(numeric);  // the key leaves the control
    return EFI_UNSUPPORTED;
  }
  const EFI_STATUS status = EditKey(numeric, action, FitsBase);
  return status == EFI_NOT_FOUND ? EFI_UNSUPPORTED : status;
}

}  // namespace

EFI_STATUS NumericControlRefreshTick(NumericControl& numeric, InputAction& action) {
  if (action.kind != InputKind::Tick || numeric.editing || numeric.record.RefreshInterval() == 0) {
    return EFI_UNSUPPORTED;
  }
  return RefreshIfDue(numeric);
}

constinit EditControl::Methods EditControl::Class = [] {
  auto methods = InheritMethods<EditControl>();
  methods.Initialize = Method<EditControlInitialize>;
  methods.Draw = Method<EditControlDraw>;
  methods.HandleInput = Method<EditControlHandleInput>;
  methods.SetFocus = Method<EditControlSetFocus>;
  methods.SetSize = Method<EditControlSetSize>;
  methods.GetHeight = OneLineHigh;
  return methods;
}();

constinit NumericControl::Methods NumericControl::Class = [] {
  auto methods = InheritMethods<NumericControl>();
  methods.Initialize = Method<NumericControlInitialize>;
  methods.HandleInput = Method<NumericControlHandleInput>;
  return methods;
}();
