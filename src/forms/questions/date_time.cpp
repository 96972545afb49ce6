#include "forms/questions/date_time.h"

#include "forms/ifr/opcode_fields.h"
#include "forms/variables/variable_cache.h"

namespace {

uint8_t StorageKind(const ControlRecord& control) {
  if (!control.opcode) return QF_DATE_STORAGE_TIME;
  const auto fields = ReadOpcode<EFI_IFR_DATE>(control.opcode);
  return (IsOpcode(control.opcode, EFI_IFR_REF_OP) ? fields.Question.Flags : fields.Flags) & EFI_QF_DATE_STORAGE;
}

template <class Stored>
[[nodiscard]] EFI_STATUS ReadStored(const ControlRecord& control, Stored& stored) {
  return GetVariableValue(control.variableIndex, GetQuestionOffset(control), sizeof(stored), &stored);
}

template <class Stored>
[[nodiscard]] EFI_STATUS WriteStored(const ControlRecord& control, const Stored& stored) {
  return SetVariableValue(control.variableIndex, GetQuestionOffset(control), sizeof(stored), &stored);
}

[[nodiscard]] EFI_STATUS ReadDate(const ControlRecord& control, EFI_TIME& time) {
  EFI_HII_DATE stored{};
  const EFI_STATUS status = ReadStored(control, stored);
  time.Year = stored.Year;
  time.Month = stored.Month;
  time.Day = stored.Day;
  return status;
}

[[nodiscard]] EFI_STATUS ReadTime(const ControlRecord& control, EFI_TIME& time) {
  EFI_HII_TIME stored{};
  const EFI_STATUS status = ReadStored(control, stored);
  time.Hour = stored.Hour;
  time.Minute = stored.Minute;
  time.Second = stored.Second;
  return status;
}

struct FieldRange {
  uint8_t highest;
  uint8_t fallback;

  uint8_t Choose(uint8_t wanted, uint8_t stored) const {
    if (wanted <= highest) return wanted;
    return stored <= highest ? stored : fallback;
  }
};

constexpr FieldRange kMonths{12, 1};
constexpr FieldRange kDays{31, 1};
constexpr FieldRange kHours{23, 0};
constexpr FieldRange kSixtieths{59, 0};

[[nodiscard]] EFI_STATUS WriteInVariable(const ControlRecord& control, const EFI_TIME& time) {
  EFI_TIME old{};
  IgnoreStatus(ReadDateTimeValue(control, old), "a value that cannot be read counts as zeros, as one never stored");
  if (control.type == ControlType::Date) {
    return WriteStored(control,
                       EFI_HII_DATE{time.Year, kMonths.Choose(time.Month, old.Month), kDays.Choose(time.Day, old.Day)});
  }
  return WriteStored(control,
                     EFI_HII_TIME{kHours.Choose(time.Hour, old.Hour), kSixtieths.Choose(time.Minute, old.Minute),
                                  kSixtieths.Choose(time.Second, old.Second)});
}

}  // namespace

bool IsDateTimeInVariable(const ControlRecord& control) { return StorageKind(control) == QF_DATE_STORAGE_NORMAL; }

[[nodiscard]] EFI_STATUS ReadDateTimeValue(const ControlRecord& control, EFI_TIME& time) {
  BOOLEAN enabled = false;
  BOOLEAN pending = false;
  switch (StorageKind(control)) {
    case QF_DATE_STORAGE_NORMAL:
      return control.type == ControlType::Date ? ReadDate(control, time) : ReadTime(control, time);
    case QF_DATE_STORAGE_TIME: return gRT->GetTime(&time, nullptr);
    case QF_DATE_STORAGE_WAKEUP: return gRT->GetWakeupTime(&enabled, &pending, &time);
    default: return EFI_UNSUPPORTED;
  }
}

[[nodiscard]] EFI_STATUS WriteDateTimeValue(const ControlRecord& control, const EFI_TIME& time) {
  switch (StorageKind(control)) {
    case QF_DATE_STORAGE_NORMAL: return WriteInVariable(control, time);
    case QF_DATE_STORAGE_TIME: return gRT->SetTime(&time);
    case QF_DATE_STORAGE_WAKEUP: return gRT->SetWakeupTime(true, &time);
    default: return EFI_UNSUPPORTED;
  }
}
