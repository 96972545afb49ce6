#include "screens/core/templates.h"

#include "engine/boot/boot_entries.h"
#include "engine/boot/option_choices.h"
#include "forms/expression/condition_chain.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/questions/callbacks.h"
#include "forms/questions/conditions.h"
#include "forms/questions/special_conditions.h"
#include "forms/records/form_tables.h"
#include "forms/strings/hii_strings.h"
#include "forms/strings/shared_strings.h"
#include "forms/variables/variable_cache.h"
#include "lib/text.h"
#include "platform/any_of.h"
#include "screens/core/template_entry.h"

namespace {

// The question id with which a driver is told to bring a list up to date.
constexpr EFI_QUESTION_ID kListQuestionId = 0xFFFE;
constexpr size_t kMaxPromptLength = 255;

struct KeptEntry {
  const ControlRecord* source;
  uint16_t number;
  std::unique_ptr<TemplateEntry> entry;
};

constinit Global<Vector<KeptEntry>> gEntries;

// Null when memory is short.
TemplateEntry* EntryFor(const ControlRecord& source, uint16_t number) {
  for (const KeptEntry& kept : *gEntries) {
    if (kept.source == &source && kept.number == number) return kept.entry.get();
  }
  std::unique_ptr<TemplateEntry> entry(new TemplateEntry);
  if (!entry || !gEntries->Append({&source, number, std::move(entry)})) return nullptr;
  return gEntries->back().entry.get();
}

class Expansion {
 public:
  Expansion(const ControlRecord& source, const SpecialVariableRecord& list) : source_(source), list_(list) {
    GetSpecialConditionOpcode(source, countVariable_);
  }

  Vector<ControlRecord*> Run() {
    if (list_.flags & kSpecialNotifyFirst)
      SendChangedCallback(source_.handle, kListQuestionId, reinterpret_cast<UINTN>(&list_));
    if (countVariable_ == VARIDX_LINK_TABLE) RefreshCachedVariable(countVariable_);
    for (uint16_t index = 0, count = CountEntries(); index < count; ++index) {
      if (!IsLeftOut(index) && !Add(index)) break;
    }
    return std::move(shown_);
  }

 private:
  bool IsOneOf() const { return source_.type == ControlType::OneOf; }
  bool Deletes() const {
    return IsOneOf() && IsAnyOf(source_.variableIndex, {VARIDX_DELETE_BOOT_OPTION, VARIDX_DELETE_DRIVER_OPTION});
  }

  // The languages, and the options to delete, are the choices of a single row.
  uint16_t CountEntries() const {
    const VariableRecord* variable = FindVariable(countVariable_);
    if (variable && StrEqual(variable->name, u"PlatformLangCodes")) return 1;
    uint16_t count = 0;
    GetVariableValue(countVariable_, 0, sizeof count, &count);
    return Deletes() ? std::min<uint16_t>(count, 1) : count;
  }

  bool IsHidden(uint16_t index) const {
    if (countVariable_ == VARIDX_BOOT_ENTRY_COUNT) {
      const auto entry = FindBootEntry(index, EntryOrder::Unordered);
      return !entry || entry->option->IsHidden();
    }
    if (!IsAnyOf(countVariable_, {VARIDX_BOOT_OPTION_COUNT, VARIDX_DRIVER_OPTION_COUNT})) return false;
    const auto& options = countVariable_ == VARIDX_BOOT_OPTION_COUNT ? *BootOptionList : *DriverOptionList;
    return index >= options.size() || options[index].IsHidden();
  }

  bool IsLeftOut(uint16_t index) const {
    const bool boots = !IsOneOf() && IsAnyOf(countVariable_, {VARIDX_BOOT_OPTION_COUNT, VARIDX_BOOT_ENTRY_COUNT});
    if (boots && IsBootEntryDisabled(index, EntryOrder::Unordered, DisabledTest::ByMembership)) return true;
    return IsHidden(index) && !IsAnyOf(source_.variableIndex, {VARIDX_DELETE_BOOT_OPTION, VARIDX_ADD_BOOT_OPTION,
                                                               VARIDX_ADD_DRIVER_OPTION, VARIDX_DELETE_DRIVER_OPTION});
  }

  // A one-of is a position in an order, where the hidden options come last. A link is the entry itself.
  bool Add(uint16_t index) {
    const uint16_t number = IsOneOf() ? shown_.size() : index;
    TemplateEntry* entry = EntryFor(source_, number);
    if (!entry || !entry->CopyFrom(source_)) return false;
    entry->SetNumber(number);
    FillSpecialControlText(*entry);
    if (IsOneOf()) {
      NumberPrompt(*entry);
      entry->SetOffset(number * sizeof(uint16_t));
      BuildOptions(entry->control, index);
      if (index > 0) EvaluateControlCondition(entry->control);
    }
    return shown_.Append(&entry->control);
  }

  // The prompt is a driver's text, so it never serves as a format: only its "%d" is replaced.
  void NumberPrompt(TemplateEntry& entry) const {
    const PoolPtr<CHAR16> text = GetHiiString(source_.handle, GetPromptStringId(source_.opcode));
    if (!text) return entry.SetPrompt(ShareString(source_.handle, u" "));
    const CHAR16* mark = StrFind(text.get(), u"%d");
    if (!mark) return;
    text.get()[mark - text.get()] = 0;
    CHAR16 prompt[kMaxPromptLength + 1];
    FormatUnicode(prompt, u"%s%d%s", text.get(), static_cast<int>(shown_.size() + 1), mark + StrLength(u"%d"));
    entry.SetPrompt(ShareString(source_.handle, prompt));
  }

  void BuildOptions(ControlRecord& control, uint16_t index) const {
    if (Deletes()) return BuildDeletionOneOfList(control);
    using enum SpecialListKind;
    if (list_.kind == BootEntries && control.variableIndex == VARIDX_BOOT_ORDER)
      BuildBootOptionOneOfList(control, index);
    if (list_.kind == DriverOptions && control.variableIndex == VARIDX_DRIVER_ORDER)
      BuildDriverOptionOneOfList(control, index);
    if (list_.kind == LegacyGroups) BuildLegacyDeviceOneOfList(control, index);
    if (list_.kind == Languages) BuildLanguageOneOfList(control);
  }

  const ControlRecord& source_;
  const SpecialVariableRecord& list_;
  uint32_t countVariable_ = 0;
  Vector<ControlRecord*> shown_;
};

}  // namespace

bool IsTemplate(const ControlRecord& control) { return GetConditionCompareValue(control) == kTemplateCompareValue; }

Vector<ControlRecord*> ExpandSpecialControl(const ControlRecord& control) {
  const SpecialVariableRecord* list = nullptr;
  if (GetConditionCompareValue(control, &list) != kTemplateCompareValue) return {};
  return Expansion(control, *list).Run();
}

void FreeTemplateCopies() {
  gEntries->Clear();
  ForgetConditionIndex();
}
