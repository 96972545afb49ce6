#include "forms/parser/varstores.h"

#include "forms/config/varstore_access.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/records/form_tables.h"
#include "forms/records/table_store.h"
#include "forms/strings/hii_strings.h"
#include "forms/unrecoverable_error.h"
#include "forms/variables/variable_index.h"
#include "lib/text.h"

namespace {

constexpr size_t kMaxVariables = 300;
constexpr EFI_GUID kPrivateVariableGuid = "5E0C7A41-93D6-4B28-8F1A-C47D2B69E305"_guid;
constexpr uint32_t kSetupAttributes =
    EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS | EFI_VARIABLE_RUNTIME_ACCESS;

template <class Matches>
std::optional<uint32_t> FindVariableIndex(Matches matches, size_t count = Variables().size()) {
  const auto variables = Variables();
  for (uint32_t index = 0; index < count; ++index) {
    if (matches(index, variables[index])) return index;
  }
  return std::nullopt;
}

std::optional<uint32_t> Append(const VariableRecord& record) {
  if (!RuntimeTables().Variables().Append(record)) return std::nullopt;
  return Variables().size() - 1;
}

// Private variables are the program's own doing, so they do not count against the limit.
std::optional<uint32_t> AddVariableRecord(const VariableRecord& record) {
  const auto index = Append(record);
  const auto variables = Variables();
  const size_t declared = std::count_if(variables.begin(), variables.end(),
                                        [](const VariableRecord& other) { return !(other.flags & kVariablePrivate); });
  if (index && declared >= kMaxVariables)
    IgnoreStatus(ShowUnrecoverableError(u"Reached ZUL Maximum supported variables"),
                 "a message that cannot be shown leaves nothing to decide");
  return index;
}

void CopyAsciiName(VariableRecord& record, ByteView name) {
  const auto end = std::find(name.begin(), name.end(), '\0');
  std::copy_n(name.begin(), std::min<size_t>(end - name.begin(), kVariableNameCapacity - 1), record.name);
}

template <class Layout>
VariableRecord ReadStore(const IfrOpcode* opcode, uint32_t flags) {
  VariableRecord record{};
  record.guid = ReadField<EFI_GUID>(opcode, offsetof(Layout, Guid));
  record.varstoreId = ReadOpcode<Layout>(opcode).VarStoreId;
  record.flags = flags;
  return record;
}

template <class Layout>
VariableRecord ReadBufferStore(const IfrOpcode* opcode, uint32_t flags) {
  VariableRecord record = ReadStore<Layout>(opcode, flags);
  record.size = ReadField<uint16_t>(opcode, offsetof(Layout, Size));
  CopyAsciiName(record, OpcodeTail(opcode, sizeof(Layout)));
  return record;
}

VariableRecord ReadDeclaration(const IfrOpcode* opcode) {
  if (opcode->OpCode == EFI_IFR_VARSTORE_OP) return ReadBufferStore<EFI_IFR_VARSTORE>(opcode, 0);
  if (opcode->OpCode == EFI_IFR_VARSTORE_NAME_VALUE_OP) {
    return ReadStore<EFI_IFR_VARSTORE_NAME_VALUE>(opcode, kVariableNameValue);
  }
  VariableRecord record = ReadBufferStore<EFI_IFR_VARSTORE_EFI>(opcode, kVariableEfiStore);
  record.attributes = ReadField<uint32_t>(opcode, offsetof(EFI_IFR_VARSTORE_EFI, Attributes));
  return record;
}

bool IsNamedValueOf(const VariableRecord& store, const VariableRecord& record) {
  return (record.flags & kVariableNameValue) && record.handle == store.handle && record.guid == store.guid;
}

// Whether an existing record is the store that a formset declares.
bool StandsFor(const VariableRecord& declared, uint32_t index, const VariableRecord& record) {
  if (declared.flags & kVariableNameValue) return IsNamedValueOf(declared, record);
  if (record.guid != declared.guid || !StrEqual(record.name, declared.name)) return false;
  if (record.flags & (kVariableNameValue | kVariablePrivate)) return false;
  return record.handle == declared.handle || index == VARIDX_SETUP || UsesVariableServices(index, record) ||
         (!record.handle && record.size == declared.size);
}

void TakeOver(VariableRecord& record, const VariableRecord& declared) {
  record.handle = declared.handle;
  record.flags = (record.flags & (kVariableNoWrite | kVariableCacheOnly)) | declared.flags;
  record.varstoreId = declared.varstoreId;
  if (!(declared.flags & kVariableNameValue)) record.size = declared.size;
}

// The first form of VARSTORE_EFI has no name: its question gives one, in place of an offset.
void NameAfterQuestion(VariableRecord& record, EFI_STRING_ID nameId) {
  if (record.flags == 0) return;
  record.nameStringId = nameId;
  if (record.name[0] != u'\0') return;
  if (const auto name = GetHiiString(record.handle, nameId)) StrCopy(record.name, name.get());
}

}  // namespace

VarstoreMap::VarstoreMap(EFI_HII_HANDLE handle) : handle_(handle), earlierVariables_(Variables().size()) {}

[[nodiscard]] EFI_STATUS VarstoreMap::DeclareSetupVariable(const EFI_GUID& formset) {
  const auto isSetup = [&](uint32_t, const VariableRecord& record) {
    return record.guid == formset && (StrEqual(record.name, u"Setup") || StrEqual(record.name, u"setup"));
  };
  if (FindVariableIndex(isSetup)) return EFI_SUCCESS;
  VariableRecord setup{};
  setup.guid = formset;
  StrCopy(setup.name, u"Setup");
  setup.attributes = kSetupAttributes;
  return AddVariableRecord(setup) ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

[[nodiscard]] EFI_STATUS VarstoreMap::ParseVarstoreOpcode(const IfrOpcode* opcode) {
  VariableRecord declared = ReadDeclaration(opcode);
  declared.handle = handle_;
  auto index = FindVariableIndex(
      [&](uint32_t candidate, const VariableRecord& record) { return StandsFor(declared, candidate, record); });
  if (index) {
    TakeOver(Variables()[*index], declared);
  } else {
    index = AddVariableRecord(declared);
  }
  return index && nodes_.Append({declared.varstoreId, *index}) ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

std::optional<uint32_t> VarstoreMap::GetQuestionVariableIndex(const IfrOpcode* question, uint16_t width) {
  const EFI_IFR_QUESTION_HEADER header = GetQuestionHeader(question);
  const auto node = std::find_if(nodes_.begin(), nodes_.end(),
                                 [&](const Node& candidate) { return candidate.varstoreId == header.VarStoreId; });
  if (header.VarStoreId != 0 && node != nodes_.end()) {
    VariableRecord& store = Variables()[node->variableIndex];
    if (!(store.flags & kVariableNameValue)) {
      NameAfterQuestion(store, header.VarStoreInfo);
      return node->variableIndex;
    }
    const auto name = GetHiiString(handle_, header.VarStoreInfo);
    if (name && *name) return NamedValueVariable(node->variableIndex, header.VarStoreInfo, name.get(), width);
  }
  return width == 0 ? VARIDX_SETUP : PrivateVariable(header.QuestionId, width);
}

// Each name of a name/value store is a variable of its own. The first one takes the store's record.
std::optional<uint32_t> VarstoreMap::NamedValueVariable(uint32_t storeIndex, EFI_STRING_ID nameId, const CHAR16* name,
                                                        uint16_t width) {
  VariableRecord value = Variables()[storeIndex];
  StrCopy(value.name, name);
  value.nameStringId = nameId;
  value.size = width;
  const auto index = FindVariableIndex([&](uint32_t, const VariableRecord& record) {
    return IsNamedValueOf(value, record) && (record.name[0] == u'\0' || StrEqual(record.name, value.name));
  });
  if (!index) return AddVariableRecord(value);
  Variables()[*index] = value;
  return index;
}

// A question that is parsed again finds its variable, and so its value, again.
std::optional<uint32_t> VarstoreMap::PrivateVariable(EFI_QUESTION_ID questionId, uint16_t width) {
  const auto isOwn = [&](uint32_t, const VariableRecord& record) {
    return (record.flags & kVariablePrivate) && record.handle == handle_ && record.privateQuestionId == questionId &&
           record.size == width;
  };
  if (const auto earlier = FindVariableIndex(isOwn, earlierVariables_)) return earlier;
  VariableRecord record{};
  record.guid = kPrivateVariableGuid;
  StrCopy(record.name, u"NoStorage");
  record.flags = kVariablePrivate | kVariableCacheOnly | kVariableNoWrite;
  record.privateQuestionId = questionId;
  record.handle = handle_;
  record.size = width;
  return Append(record);
}
