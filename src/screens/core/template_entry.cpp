#include "screens/core/template_entry.h"

#include "engine/boot/boot_entries.h"
#include "engine/boot/driver_health.h"
#include "engine/boot/option_choices.h"
#include "engine/boot/special_controls.h"
#include "engine/passwords/hdd_security.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/packages/all_forms.h"
#include "forms/questions/special_conditions.h"
#include "forms/records/form_tables.h"
#include "forms/strings/shared_strings.h"
#include "forms/variables/variable_cache.h"
#include "lib/text.h"
#include "platform/partners/legacy_bios.h"
#include "string_ids.h"

namespace {

// Every question's opcode goes on with this header.
constexpr size_t kQuestionHeaderOffset = sizeof(IfrOpcode);

// The variable "LinkTable" is a count, two spare bytes, and these.
struct [[gnu::packed]] LinkTableEntry {
  EFI_HII_HANDLE handle;
  EFI_STRING_ID prompt;
  EFI_STRING_ID help;
};
static_assert(sizeof(LinkTableEntry) == 12);
constexpr size_t kLinkTableHeaderSize = 4;

constexpr std::pair<uint16_t, EFI_STRING_ID> kLegacyGroupTitles[] = {
    {BBS_FLOPPY, STR_FLOPPY_PRIORITIES},  {BBS_HARDDISK, STR_HARD_DRIVE_PRIORITIES},
    {BBS_CDROM, STR_CDROM_PRIORITIES},    {BBS_PCMCIA, STR_PCMCIA_PRIORITIES},
    {BBS_USB, STR_USB_PRIORITIES},        {BBS_EMBED_NETWORK, STR_NETWORK_PRIORITIES},
    {BBS_BEV_DEVICE, STR_BEV_PRIORITIES},
};

void SetPromptText(TemplateEntry& entry, const CHAR16* text) {
  entry.SetPrompt(ShareString(entry.control.handle, text));
}

void SetPromptFrom(TemplateEntry& entry, EFI_HII_HANDLE handle, EFI_STRING_ID id) {
  entry.SetPrompt(ShareStringOf(handle, id, entry.control.handle));
}

void FillFromLinkTable(TemplateEntry& entry, uint16_t n) {
  const ByteView table = VariableCache->Bytes(VARIDX_LINK_TABLE);
  const auto link = ReadAt<LinkTableEntry>(table, kLinkTableHeaderSize + n * sizeof(LinkTableEntry));
  if (!link || n >= ReadAt<uint16_t>(table, 0)) return;
  entry.control.handle = link->handle;
  entry.SetPrompt(link->prompt);
  entry.SetHelp(link->help);
}

EFI_STRING_ID LegacyGroupTitle(const BootOptionRecord& group) {
  if (group.LegacyType() == BBS_HARDDISK && StrEqual(group.description.get(), u"USB")) return STR_USB_PRIORITIES;
  for (const auto& [type, title] : kLegacyGroupTitles) {
    if (type == group.LegacyType()) return title;
  }
  return STR_UNKNOWN_DEVICE_PRIORITIES;
}

void FillFromLegacyGroup(TemplateEntry& entry, uint16_t n) {
  for (const BootOptionRecord& option : *BootOptionList) {
    if (option.IsLegacy() && !option.IsHidden() && n-- == 0)
      return SetPromptFrom(entry, kEngineStrings, LegacyGroupTitle(option));
  }
}

void FillFromDrive(TemplateEntry& entry, uint16_t n) {
  const EFI_STRING_ID title = RefreshHddSecDevVariable(n);
  if (title == 0) return;
  SelectSpecialListEntry(entry.control, SpecialListKind::HddSecurity, n);
  SetPromptFrom(entry, kEngineStrings, title);
}

PageRecord* FindDynamicPage(uint16_t n) {
  for (PageRecord* page : Pages()) {
    if (page->flags & kPageDynamic && page->IsPresent() && n-- == 0) return page;
  }
  return nullptr;
}

void FillFromDynamicPage(TemplateEntry& entry, uint16_t n) {
  PageRecord* page = FindDynamicPage(n);
  if (!page) return;
  SetPromptFrom(entry, page->handle, page->title);
  EFI_STRING_ID title = 0;
  EFI_STRING_ID help = 0;
  if (!EFI_ERROR(GetHandleFormsetStrings(page->handle, title, help)))
    entry.SetHelp(ShareStringOf(page->handle, help, entry.control.handle));
  entry.control.targetPageId = page->pageId;
  SetPageParent(*page, entry.control.pageId);
}

}  // namespace

// The opcodes stay where they are, for a driver's callback may be holding them.
bool TemplateEntry::CopyFrom(const ControlRecord& source) {
  const IfrOpcode* last = ScopeEnd(source.opcode);
  if (!last) return false;
  const ByteView opcodes(OpcodeAddress(source.condition), OpcodeAddress(last) + last->Length);
  if (!ifr_.Resize(opcodes.size() + sizeof(IfrOpcode))) return false;
  std::fill(std::copy(opcodes.begin(), opcodes.end(), ifr_.begin()), ifr_.end(), 0);
  control = source;
  control.condition = reinterpret_cast<const IfrOpcode*>(ifr_.data());
  control.opcode = reinterpret_cast<const IfrOpcode*>(&ifr_[OpcodeAddress(source.opcode) - opcodes.data()]);
  return true;
}

void TemplateEntry::Patch(const IfrOpcode* opcode, size_t offset, uint16_t value) {
  if (opcode) WriteAt({&ifr_[OpcodeAddress(opcode) - ifr_.data()], opcode->Length}, offset, value);
}

void TemplateEntry::SetNumber(uint16_t number) {
  uint32_t variable = 0;
  const IfrOpcode* comparison = GetSpecialConditionOpcode(control, variable);
  const bool isList = IsOpcode(comparison, EFI_IFR_EQ_ID_VAL_LIST_OP);
  Patch(comparison, isList ? sizeof(EFI_IFR_EQ_ID_VAL_LIST) : offsetof(EFI_IFR_EQ_ID_VAL, Value), number);
}

void TemplateEntry::SetOffset(uint16_t offset) {
  Patch(control.opcode, kQuestionHeaderOffset + offsetof(EFI_IFR_QUESTION_HEADER, VarStoreInfo), offset);
}

void TemplateEntry::SetPrompt(EFI_STRING_ID id) {
  if (id == kNoString) return;
  control.prompt = id;
  Patch(control.opcode, kQuestionHeaderOffset + offsetof(EFI_IFR_STATEMENT_HEADER, Prompt), id);
}

void TemplateEntry::SetHelp(EFI_STRING_ID id) {
  if (id == kNoString) return;
  control.help = id;
  Patch(control.opcode, kQuestionHeaderOffset + offsetof(EFI_IFR_STATEMENT_HEADER, Help), id);
}

void FillSpecialControlText(TemplateEntry& entry) {
  const SpecialVariableRecord* list = nullptr;
  const uint16_t n = GetConditionCompareValue(entry.control, &list);
  if (entry.control.type != ControlType::Reference || !list) return;
  using enum SpecialListKind;
  switch (list->kind) {
    case BootEntries: return SetPromptText(entry, GetBootEntryName(n, EntryOrder::Unordered));
    case LinkTable: return FillFromLinkTable(entry, n);
    case LegacyGroups: return FillFromLegacyGroup(entry, n);
    case HddSecurity: return FillFromDrive(entry, n);
    case DynamicPages: return FillFromDynamicPage(entry, n);
    case DriverHealthDrivers: return SetPromptText(entry, GetDriverHealthDriverName(n).get());
    case DriverHealthControllers: return SetPromptText(entry, GetDriverHealthControllerName(n).get());
    default: return;
  }
}
