#include "engine/boot/option_choices.h"

#include "engine/boot/legacy_groups.h"
#include "engine/boot/option_kinds.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/questions/option_room.h"
#include "forms/questions/special_conditions.h"
#include "forms/strings/hii_strings.h"
#include "forms/strings/languages.h"
#include "forms/strings/shared_strings.h"
#include "forms/variables/variable_cache.h"
#include "lib/text.h"
#include "string_ids.h"

namespace {

constexpr uint8_t kGeneratedChoice = 0x01;

struct [[gnu::packed]] Choice {
  EFI_IFR_ONE_OF_OPTION option;
  uint64_t value;
};
static_assert(sizeof(Choice) <= kGeneratedOptionSize);

// Gives a control a copy of its question, and writes options behind it. The list is closed when this goes.
class ChoiceWriter {
 public:
  ChoiceWriter(ControlRecord& control, size_t count)
      : valueType_(ValueTypeOf(control.opcode)), question_(CopyOpcodeWithOptionRoom(count, control)) {
    if (!question_) return;
    question_->Scope = 1;
    next_ = reinterpret_cast<uint8_t*>(question_) + question_->Length;
  }
  ~ChoiceWriter() {
    if (question_) Write(IfrOpcode{EFI_IFR_END_OP, sizeof(IfrOpcode), 0});
  }

  // False without memory.
  explicit operator bool() const { return question_ != nullptr; }

  void Add(EFI_STRING_ID text, uint16_t value, bool isDefault = false) {
    const uint8_t flags = kGeneratedChoice | (isDefault ? EFI_IFR_OPTION_DEFAULT : 0);
    Write(Choice{{{EFI_IFR_ONE_OF_OPTION_OP, sizeof(Choice), 0}, text, flags, valueType_}, value});
  }

  void SetQuestionHeader(const EFI_IFR_QUESTION_HEADER& header) {
    WriteAt({reinterpret_cast<uint8_t*>(question_), question_->Length}, sizeof(IfrOpcode), header);
  }

 private:
  // The template's first option says how wide the values are.
  static uint8_t ValueTypeOf(const IfrOpcode* question) {
    const IfrOpcode* first = FindInScope(question, EFI_IFR_ONE_OF_OPTION_OP);
    return first ? ReadOpcode<EFI_IFR_ONE_OF_OPTION>(first).Type : uint8_t{EFI_IFR_TYPE_NUM_SIZE_16};
  }

  template <class Opcode>
  void Write(const Opcode& opcode) {
    next_ = std::copy_n(BytesOf(opcode).begin(), sizeof(opcode), next_);
  }

  uint8_t valueType_;
  IfrOpcode* question_;
  uint8_t* next_ = nullptr;
};

// A package list never loses a string, so the rows of a list share the ones that name its options.
class OptionStrings {
 public:
  EFI_STRING_ID IdFor(EFI_HII_HANDLE handle, size_t index, const CHAR16* name) {
    if (std::exchange(handle_, handle) != handle) ids_.Clear();
    while (ids_.size() <= index) {
      if (!ids_.Append(kNoString)) return AddStringAllLanguages(handle, name);
    }
    const PoolPtr<CHAR16> kept = ids_[index] == kNoString ? nullptr : GetHiiString(handle, ids_[index]);
    if (kept && StrEqual(kept.get(), name)) return ids_[index];

    // Once something was changed, the list of changes may still refer to the old text.
    if (!kept || SetupModified) return ids_[index] = AddStringAllLanguages(handle, name);
    return UpdateStringAllLanguages(handle, ids_[index], name);
  }

 private:
  EFI_HII_HANDLE handle_ = nullptr;
  Vector<EFI_STRING_ID> ids_;
};

constinit Global<OptionStrings> gBootOptionStrings;
constinit Global<OptionStrings> gDriverOptionStrings;

void BuildOptionList(const OptionKind& kind, OptionStrings& strings, ControlRecord& control, uint16_t defaultIndex) {
  ChoiceWriter choices(control, kind.list->size() + 1);
  if (!choices) return;
  for (size_t index = 0; index < kind.list->size(); ++index) {
    const BootOptionRecord& option = (*kind.list)[index];
    if (option.IsHidden()) continue;
    const CHAR16* name = &kind == &kBootOptions ? GetBootOptionDisplayName(option) : nullptr;
    const EFI_STRING_ID text = strings.IdFor(control.handle, index, name ? name : option.description.get());
    choices.Add(text, option.number, index == defaultIndex);
  }
  choices.Add(ShareStringOf(kEngineStrings, STR_DISABLED, control.handle), kind.disabledNumber);
  control.help = GetHelpStringId(control.opcode);
}

}  // namespace

void BuildBootOptionOneOfList(ControlRecord& control, uint16_t defaultIndex) {
  BuildOptionList(kBootOptions, *gBootOptionStrings, control, defaultIndex);
}

void BuildDriverOptionOneOfList(ControlRecord& control, uint16_t defaultIndex) {
  BuildOptionList(kDriverOptions, *gDriverOptionStrings, control, defaultIndex);
}

void BuildDeletionOneOfList(ControlRecord& control) {
  const OptionKind& kind = control.variableIndex == VARIDX_DELETE_BOOT_OPTION ? kBootOptions : kDriverOptions;
  const IfrOpcode* placeholder = FindInScope(control.opcode, EFI_IFR_ONE_OF_OPTION_OP);
  ChoiceWriter choices(control, kind.list->size() + 1);
  if (!choices) return;
  choices.Add(ReadOpcode<EFI_IFR_ONE_OF_OPTION>(placeholder).Option, kind.disabledNumber, true);
  for (const BootOptionRecord& option : *kind.list) {
    if (!option.IsLegacy()) choices.Add(ShareString(control.handle, option.description.get()), option.number);
  }
}

void BuildLegacyDeviceOneOfList(ControlRecord& control, uint16_t defaultIndex) {
  const BootOptionRecord* group = CurrentLegacyGroup();
  if (!group) return;
  ChoiceWriter choices(control, group->devices.size() + 1);
  if (!choices) return;

  if (IsOpcode(control.opcode, EFI_IFR_ONE_OF_OP)) {
    EFI_IFR_QUESTION_HEADER header = GetQuestionHeader(control.opcode);
    header.VarStoreInfo += group->groupOffset + sizeof(LegacyDevOrderHeader);
    choices.SetQuestionHeader(header);
  }
  for (size_t position = 0; position < group->devices.size(); ++position) {
    const LegacyDeviceEntry& device = group->devices[position];
    choices.Add(ShareString(control.handle, device.name), device.bbsIndex, position == defaultIndex);
  }
  choices.Add(ShareStringOf(kEngineStrings, STR_DISABLED, control.handle), BootDisabledNumber);
}

void BuildLanguageOneOfList(ControlRecord& control) {
  const auto languages = SetupLanguageList();
  ChoiceWriter choices(control, languages.size());
  if (!choices) return;
  for (uint16_t position = 0; position < languages.size(); ++position) {
    SetupLanguageEntry& language = languages[position];
    // The list wrote each name in every language when it was built; writing it again would change nothing.
    if (language.name && language.nameId == kNoString)
      language.nameId = AddStringAllLanguages(kEngineStrings, language.name.get());
    choices.Add(language.nameId, position);
  }

  EFI_IFR_QUESTION_HEADER header = GetQuestionHeader(control.opcode);
  header.Header.Prompt = control.prompt = ShareStringOf(control.handle, header.Header.Prompt, kEngineStrings);
  header.Header.Help = control.help = ShareStringOf(control.handle, control.help, kEngineStrings);
  if (IsQuestion(control.opcode)) choices.SetQuestionHeader(header);
  control.handle = kEngineStrings;
}

const EFI_IFR_OP_HEADER* GetSpecialConditionOpcode(const ControlRecord& control, uint32_t& variableIndex) {
  variableIndex = GetConditionQuestionVariable(control);
  return FindConditionEqIdOpcode(control, variableIndex);
}
