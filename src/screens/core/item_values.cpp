#include "screens/core/item_values.h"

#include "forms/ifr/opcode_fields.h"
#include "forms/questions/conditions.h"
#include "forms/questions/date_time.h"
#include "forms/strings/hii_strings.h"
#include "forms/variables/variable_cache.h"

namespace {

ItemData StringData(EFI_HII_HANDLE handle, EFI_STRING_ID id) {
  return id == 0 || id == kNoString ? ItemData() : TextData(GetHiiString(handle, id).get());
}

ItemData ZeroData(size_t size) {
  ItemData data;
  return data.Resize(size) ? std::move(data) : ItemData();
}

ItemData CachedValue(const ControlRecord& control, bool fromDefaults = false) {
  ItemData data = ZeroData(GetQuestionWidth(control.opcode));
  if (data.empty()) return data;
  IgnoreStatus(
      GetVariableValue(control.variableIndex, GetQuestionOffset(control), data.size(), data.data(), fromDefaults),
      "a failed read leaves the zero the buffer was filled with");
  return data;
}

ItemData DateTimeValue(const ControlRecord& control) {
  EFI_TIME time{};
  IgnoreStatus(gRT->GetTime(&time, nullptr),
               "a failed read leaves the value that was set before it");  // a question in a variable has only three of
                                                                          // the fields
  return EFI_ERROR(ReadDateTimeValue(control, time)) ? ItemData() : ValueData(time);
}

// One-ofs

using Options = std::span<const QuestionOption>;

const QuestionOption* FindOption(Options options, ByteView value) {
  const auto found = std::find_if(options.begin(), options.end(), [&](const QuestionOption& option) {
    return option.value == ReadNumericValue(value, ValueKind::UInt64);
  });
  return found == options.end() ? nullptr : &*found;
}

bool StoreOption(const ControlRecord& control, const QuestionOption& option) {
  const UINTN width = std::min<UINTN>(GetQuestionWidth(control.opcode), sizeof option.value);
  return !EFI_ERROR(SetVariableValue(control.variableIndex, GetQuestionOffset(control), width, &option.value));
}

// The default, else the smallest value.
const QuestionOption& RepairOneOf(const ControlRecord& control, Options options) {
  const QuestionOption* standard = control.valueWidth ? FindOption(options, CachedValue(control, true)) : nullptr;
  if (standard && StoreOption(control, *standard)) return *standard;
  const auto byValue = [](const QuestionOption& a, const QuestionOption& b) { return a.value < b.value; };
  const QuestionOption& smallest = *std::min_element(options.begin(), options.end(), byValue);
  StoreOption(control, smallest);
  return smallest;
}

// The index of the chosen option.
ItemData OneOfValue(ITEM_RECORD& record) {
  const ControlRecord& control = *record.control;
  const ConditionCode condition = EvaluateControlCondition(control);
  if (condition != ConditionCode::None && condition != ConditionCode::GrayedOut) return {};
  LoadOptionList(record);
  const Options options = record.options.options;
  const ItemData value = CachedValue(control);
  if (options.empty() || value.empty()) return {};

  const uint32_t variable = control.variableIndex;
  const bool isDeletion = variable == VARIDX_DELETE_BOOT_OPTION || variable == VARIDX_DELETE_DRIVER_OPTION;
  const bool isOrder = variable == VARIDX_BOOT_ORDER || variable == VARIDX_DRIVER_ORDER;
  const QuestionOption* chosen = isDeletion ? options.data() : FindOption(options, value);
  if (!chosen) chosen = isOrder ? options.data() : &RepairOneOf(control, options);
  return ValueData<uint64_t>(chosen - options.data());
}

ControlValue OneOfChoices(ITEM_RECORD& record) {
  LoadOptionList(record);
  OptionList list;
  for (const QuestionOption& option : record.options.options) {
    PoolPtr<CHAR16> text = option.text == kNoString ? nullptr : GetHiiString(record.options.handle, option.text);
    if (!list.entries.Append(std::move(text))) return {};
  }
  return list;
}

// Other questions

ItemData ValueOfControl(ITEM_RECORD& record) {
  const ControlRecord& control = *record.control;
  switch (control.type) {
    case ControlType::Text: return StringData(control.handle, ReadOpcode<EFI_IFR_TEXT>(control.opcode).TextTwo);
    case ControlType::Date:
    case ControlType::Time: return DateTimeValue(control);
    case ControlType::OneOf: return OneOfValue(record);
    case ControlType::Numeric:
    case ControlType::Checkbox:
    case ControlType::Switch:
    case ControlType::String: return CachedValue(control);
    case ControlType::Password: return ZeroData(GetQuestionWidth(control.opcode));
    default: return {};
  }
}

NumberRange RangeOf(const ControlRecord& control) {
  const auto extended = [kind = NumericKindOf(control)](uint64_t limit) {
    return *ReadNumericValue(BytesOf(limit), kind);
  };
  return {extended(GetQuestionMinimum(control.opcode)), extended(GetQuestionMaximum(control.opcode)),
          GetQuestionStep(control.opcode), NumberBaseOf(control)};
}

TextLimits LengthLimitsOf(const ControlRecord& control) {
  return {static_cast<uint16_t>(GetQuestionMinimum(control.opcode)),
          static_cast<uint16_t>(GetQuestionMaximum(control.opcode))};
}

}  // namespace

ItemData GetItemText(ITEM_RECORD& record) {
  if (record.on.text) return record.on.text(record);
  if (!record.IsEngineItem())
    return record.label ? TextData(record.label.get()) : StringData(kEngineStrings, record.stringId);
  const ControlRecord* control = record.control;
  if (!control || !control->handle) return {};
  switch (record.kind) {
    case RecordKind::Prompt:
      return StringData(control->handle,
                        IsQuestion(control->opcode) ? GetPromptStringId(control->opcode) : control->prompt);
    case RecordKind::Help: return StringData(control->handle, GetHelpStringId(control->opcode));
    case RecordKind::Value: return ValueOfControl(record);
    default: return {};
  }
}

ControlValue GetItemNumericRange(ITEM_NODE& node) {
  if (!node.record) return {};
  ITEM_RECORD& record = *node.record;
  if (record.on.value) return record.on.value(record);
  if (!record.IsEngineItem() || !record.control || !record.control->handle) return {};

  const ControlRecord& control = *record.control;
  const bool isValue = record.kind == RecordKind::Value;
  if (control.type == ControlType::Password && (isValue || record.kind == RecordKind::Prompt))
    return LengthLimitsOf(control);
  if (!isValue) return {};
  switch (control.type) {
    case ControlType::OneOf: return OneOfChoices(record);
    case ControlType::Numeric: return RangeOf(control);
    case ControlType::String: return LengthLimitsOf(control);
    default: return {};
  }
}

void LoadOptionList(ITEM_RECORD& record) {
  if (EFI_ERROR(GetOptionList(*record.control, record.options))) record.options.options.Clear();
}

NumberBase NumberBaseOf(const ControlRecord& control) {
  if (!control.opcode || control.opcode->OpCode != EFI_IFR_NUMERIC_OP) return NumberBase::Hex;
  const uint8_t display = ReadOpcode<EFI_IFR_NUMERIC>(control.opcode).Flags & EFI_IFR_DISPLAY;
  return display == EFI_IFR_DISPLAY ? NumberBase::Hex : static_cast<NumberBase>(display);
}

ValueKind NumericKindOf(const ControlRecord& control) {
  const bool isSigned = NumberBaseOf(control) == NumberBase::Signed;
  switch (GetQuestionWidth(control.opcode)) {
    case sizeof(uint8_t): return isSigned ? ValueKind::Int8 : ValueKind::UInt8;
    case sizeof(uint16_t): return isSigned ? ValueKind::Int16 : ValueKind::UInt16;
    case sizeof(uint32_t): return isSigned ? ValueKind::Int32 : ValueKind::UInt32;
    default: return isSigned ? ValueKind::Int64 : ValueKind::UInt64;
  }
}
