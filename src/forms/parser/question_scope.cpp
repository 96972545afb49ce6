#include "forms/parser/question_scope.h"

#include <optional>

#include "forms/ifr/opcode_fields.h"
#include "forms/ifr/opcode_table.h"
#include "forms/ifr/option_list.h"
#include "forms/strings/hii_strings.h"
#include "lib/text.h"

namespace {

constexpr EFI_GUID kSwitchGuid = "7FDE1BF0-D936-4E50-AEF6-56A16D461CB6"_guid;
// Board forms name the manufacturing default by its option flag; other drivers use the standard's id.
constexpr uint16_t kBoardManufacturingId = EFI_IFR_OPTION_DEFAULT_MFG;
constexpr unsigned kRefreshTicksPerSecond = 5;
constexpr uint8_t kChecked[] = {1};

struct Scan {
  EFI_HII_HANDLE handle;
  const IfrOpcode* control;
  QuestionScope& scope;
  bool failed = false;
};

void SetRefresh(QuestionScope& scope, unsigned ticks) {
  scope.flags = (scope.flags & ~kControlRefreshMask) | std::min<unsigned>(ticks, UINT8_MAX) << kControlRefreshShift;
}

// A password has none: loading defaults would wipe it.
bool TakesDefaults(const IfrOpcode* control) { return IsQuestion(control) && control->OpCode != EFI_IFR_PASSWORD_OP; }

// A default always fills the question's storage, and never more.
void NoteDefaultWidth(Scan& scan, size_t width) {
  scan.scope.defaults.width = scan.scope.storageWidth ? scan.scope.storageWidth : width;
}

// A string question stores the text that its default names.
std::optional<ByteView> TextValue(Scan& scan, ByteView stringId) {
  auto text = GetHiiString(scan.handle, ReadAt<EFI_STRING_ID>(stringId, 0).value_or(0));
  if (!text) return std::nullopt;
  const ByteView bytes = ViewBytes(text.get(), StrLength(text.get()) * sizeof(CHAR16));
  if (scan.scope.defaults.texts.Append(std::move(text))) return bytes;
  scan.failed = true;
  return std::nullopt;
}

std::optional<ByteView> InlineValue(Scan& scan, uint8_t type, ByteView bytes) {
  if (type == EFI_IFR_TYPE_STRING && scan.control->OpCode == EFI_IFR_STRING_OP) return TextValue(scan, bytes);
  const ByteView value = GetIfrValueBytes(type, bytes);
  return value.empty() ? std::nullopt : std::optional(value);
}

// The number in a VALUE that holds nothing else.
std::optional<ByteView> ConstantValue(const IfrOpcode* owner) {
  const IfrOpcode* value = NextOpcode(owner);
  const IfrOpcode* constant = NextOpcode(value);
  if (!IsOpcode(value, EFI_IFR_VALUE_OP) || !IsOpcode(NextOpcode(constant), EFI_IFR_END_OP)) return std::nullopt;
  if (constant->OpCode < EFI_IFR_UINT8_OP || constant->OpCode > EFI_IFR_UINT64_OP) return std::nullopt;
  return GetIfrValueBytes(constant->OpCode - EFI_IFR_UINT8_OP, OpcodeTail(constant, sizeof(IfrOpcode)));
}

void OnDefault(Scan& scan, const IfrOpcode* opcode) {
  if (!TakesDefaults(scan.control)) return;
  QuestionDefaults& defaults = scan.scope.defaults;
  const auto header = ReadOpcode<EFI_IFR_DEFAULT>(opcode);
  std::optional<ByteView> value;
  if (!opcode->Scope || header.Type <= EFI_IFR_TYPE_BUFFER) {
    value = InlineValue(scan, header.Type, OpcodeTail(opcode, sizeof(header)));
    if (!value && opcode->Scope) value = ConstantValue(opcode);
  }

  if (header.Type == EFI_IFR_TYPE_REF)
    NoteDefaultWidth(scan, sizeof(EFI_HII_REF));
  else if (value)
    NoteDefaultWidth(scan, value->size());
  if (!value && (opcode->Scope || header.Type == EFI_IFR_TYPE_OTHER)) scan.scope.flags |= kControlExpressionDefault;

  const uint16_t id = header.DefaultId;
  if (value && id == EFI_HII_DEFAULT_CLASS_STANDARD) defaults.standard = *value;
  if (value && (id == EFI_HII_DEFAULT_CLASS_MANUFACTURING || id == kBoardManufacturingId)) {
    defaults.manufacturing = *value;
  }
  if (defaults.further.size() < UINT8_MAX) scan.failed |= !defaults.further.Append({id, value.value_or(ByteView{})});
}

void OnOption(Scan& scan, const IfrOpcode* opcode) {
  const auto option = ReadOpcode<EFI_IFR_ONE_OF_OPTION>(opcode);
  if (!TakesDefaults(scan.control) || !(option.Flags & (EFI_IFR_OPTION_DEFAULT | EFI_IFR_OPTION_DEFAULT_MFG))) return;
  // One entry is no default for a whole list.
  if (scan.control->OpCode == EFI_IFR_ORDERED_LIST_OP && option.Type != EFI_IFR_TYPE_BUFFER) return;
  const auto value = InlineValue(scan, option.Type, OpcodeTail(opcode, sizeof(option)));
  if (!value) return;
  NoteDefaultWidth(scan, value->size());
  if (option.Flags & EFI_IFR_OPTION_DEFAULT) scan.scope.defaults.standard = *value;
  if (option.Flags & EFI_IFR_OPTION_DEFAULT_MFG) scan.scope.defaults.manufacturing = *value;
}

void OnLocked(Scan& scan, const IfrOpcode*) { scan.scope.flags |= kControlReadOnly; }

void OnCheck(Scan& scan, const IfrOpcode*) { scan.scope.hasChecks = true; }

void OnReadWrite(Scan& scan, const IfrOpcode*) { scan.scope.hasReadWrite = true; }

void OnRefresh(Scan& scan, const IfrOpcode* opcode) {
  SetRefresh(scan.scope, ReadOpcode<EFI_IFR_REFRESH>(opcode).RefreshInterval * kRefreshTicksPerSecond);
}

void OnRefreshId(Scan& scan, const IfrOpcode*) { scan.scope.flags |= kControlRefreshEvent; }

void OnDevice(Scan& scan, const IfrOpcode* opcode) {
  if (scan.scope.devicePath == 0) scan.scope.devicePath = ReadOpcode<EFI_IFR_VARSTORE_DEVICE>(opcode).DevicePath;
}

constexpr OpcodeTable<void (*)(Scan&, const IfrOpcode*)> kScopeHandlers = {
    {EFI_IFR_DEFAULT_OP, OnDefault},       {EFI_IFR_ONE_OF_OPTION_OP, OnOption},   {EFI_IFR_LOCKED_OP, OnLocked},
    {EFI_IFR_INCONSISTENT_IF_OP, OnCheck}, {EFI_IFR_NO_SUBMIT_IF_OP, OnCheck},     {EFI_IFR_READ_OP, OnReadWrite},
    {EFI_IFR_WRITE_OP, OnReadWrite},       {EFI_IFR_MAP_OP, OnReadWrite},          {EFI_IFR_REFRESH_OP, OnRefresh},
    {EFI_IFR_REFRESH_ID_OP, OnRefreshId},  {EFI_IFR_VARSTORE_DEVICE_OP, OnDevice},
};

uint16_t StorageWidth(const IfrOpcode* control) {
  if (control->OpCode != EFI_IFR_ORDERED_LIST_OP) return GetQuestionWidth(control);
  const IfrOpcode* option = FindInScope(control, EFI_IFR_ONE_OF_OPTION_OP);
  return ReadOpcode<EFI_IFR_ORDERED_LIST>(control).MaxContainers * GetOptionType(option).width;
}

void ReadQuestionFlags(Scan& scan) {
  const uint8_t flags = GetQuestionHeader(scan.control).Flags;
  if (flags & EFI_IFR_FLAG_READ_ONLY) scan.scope.flags |= kControlReadOnly;
  if (flags & EFI_IFR_FLAG_CALLBACK) scan.scope.flags |= kControlInteractive;
  if (flags & EFI_IFR_FLAG_RESET_REQUIRED) scan.scope.flags |= kControlResetRequired;
}

void ReadCheckboxDefaults(Scan& scan) {
  const uint8_t flags = ReadOpcode<EFI_IFR_CHECKBOX>(scan.control).Flags;
  if (flags & EFI_IFR_CHECKBOX_DEFAULT) scan.scope.defaults.standard = kChecked;
  if (flags & EFI_IFR_CHECKBOX_DEFAULT_MFG) scan.scope.defaults.manufacturing = kChecked;
  if (flags & (EFI_IFR_CHECKBOX_DEFAULT | EFI_IFR_CHECKBOX_DEFAULT_MFG)) NoteDefaultWidth(scan, sizeof(kChecked));
}

bool ShowsTheClock(const IfrOpcode* control) {
  return (control->OpCode == EFI_IFR_DATE_OP || control->OpCode == EFI_IFR_TIME_OP) &&
         (ReadOpcode<EFI_IFR_DATE>(control).Flags & EFI_QF_DATE_STORAGE) == QF_DATE_STORAGE_TIME;
}

bool IsPolledAction(const IfrOpcode* control, const IfrOpcode* condition) {
  return control->OpCode == EFI_IFR_ACTION_OP && GetEnclosingEqIdValue(condition, control) == kPolledActionValue;
}

void StoreValue(ByteView value, uint8_t* destination, size_t width) {
  std::copy_n(value.begin(), std::min(value.size(), width), destination);
}

}  // namespace

bool ParseQuestionDefaults(EFI_HII_HANDLE handle, const IfrOpcode* control, const IfrOpcode* condition,
                           QuestionScope& scope) {
  Scan scan{handle, control, scope};
  scope.storageWidth = StorageWidth(control);
  ReadQuestionFlags(scan);
  if (control->OpCode == EFI_IFR_CHECKBOX_OP) ReadCheckboxDefaults(scan);
  if (ShowsTheClock(control)) SetRefresh(scope, kRefreshTicksPerSecond);
  if (IsPolledAction(control, condition)) SetRefresh(scope, 1);

  for (const IfrOpcode* opcode : OpcodesInScope(control)) {
    ++scope.opcodeCount;
    if (const auto handler = kScopeHandlers[opcode]) handler(scan, opcode);
  }
  return !scan.failed;
}

void StoreDefaults(const QuestionDefaults& defaults, ControlRecord& record) {
  const size_t width = record.valueWidth;
  StoreValue(defaults.manufacturing, record.Values(), width);
  StoreValue(defaults.standard, record.Values() + width, width);
  for (size_t i = 0; i < record.furtherDefaultCount; ++i) {
    const ControlRecord::FurtherDefault& further = defaults.further[i];
    uint8_t* entry = record.Values() + record.FurtherDefaultOffset(i);
    StoreValue(BytesOf(further.id), entry, sizeof(further.id));
    StoreValue(further.value, entry + sizeof(further.id), width);
  }
}

ControlType GetCheckboxControlType(const ControlRecord& control) {
  for (const IfrOpcode* opcode : OpcodesInScope(control.opcode)) {
    if (opcode->OpCode == EFI_IFR_GUID_OP && ReadField<EFI_GUID>(opcode, offsetof(EFI_IFR_GUID, Guid)) == kSwitchGuid) {
      return ControlType::Switch;
    }
  }
  return ControlType::Checkbox;
}
