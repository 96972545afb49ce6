/*
 * Keeps UEFI variables in memory behind the runtime services, in the order they were last written.
 * The service functions check parameters, log calls and apply planned failures, then share
 * Position and StoreVariable with the helpers that tests call directly. All state sits in gStore,
 * which StartVariables wipes, so saved variables have to be restored after it.
 * SaveNonVolatileVariables and ReadSavedVariables must agree on one byte layout.
 */
#include "tests/host/uefi/variables.h"

#include <algorithm>
#include <map>

#include "tests/host/uefi/services.h"

namespace host {
namespace {

constexpr size_t kLargestVariable = 64 << 10;

struct Store {
  std::vector<Variable> variables;
  std::vector<std::u16string> writes;
  std::vector<std::pair<std::u16string, EFI_GUID>> reads;
  // Unlike a planned failure, an entry here lasts until it is overwritten or the store restarts.
  std::map<std::u16string, EFI_STATUS> failingNames;
  // Counts down with each write; 0 means that no failure is planned.
  size_t writesUntilFailure = 0;
  EFI_STATUS plannedFailure = EFI_SUCCESS;
  size_t writeCalls = 0;
} gStore;

// Goes before each saved variable. It is followed by nameLength characters, without a terminator,
// and then by dataSize bytes.
struct SavedHeader {
  EFI_GUID guid;
  uint32_t attributes;
  uint32_t nameLength;
  uint32_t dataSize;
};

std::vector<Variable>::iterator Position(std::u16string_view name, const EFI_GUID& guid) {
  return std::find_if(gStore.variables.begin(), gStore.variables.end(),
                      [&](const Variable& variable) { return variable.guid == guid && variable.name == name; });
}

// The pointer holds until the store next changes, since writing and deleting move the elements.
const Variable* Find(std::u16string_view name, const EFI_GUID& guid) {
  const auto found = Position(name, guid);
  return found != gStore.variables.end() ? &*found : nullptr;
}

EFI_STATUS GetVariable(const CHAR16* name, const EFI_GUID* guid, uint32_t* attributes, UINTN* size, void* data) {
  if (name == nullptr || guid == nullptr || size == nullptr) return EFI_INVALID_PARAMETER;
  gStore.reads.emplace_back(name, *guid);
  const Variable* variable = Find(name, *guid);
  if (variable == nullptr) return EFI_NOT_FOUND;
  // Given even if the data then fails to fit.
  if (attributes != nullptr) *attributes = variable->attributes;
  return CopyOut(variable->data, size, data);
}

EFI_STATUS GetNextVariableName(UINTN* nameSize, CHAR16* name, EFI_GUID* guid) {
  if (nameSize == nullptr || name == nullptr || guid == nullptr) return EFI_INVALID_PARAMETER;
  auto next = gStore.variables.begin();
  // An empty name starts the walk. Otherwise name and GUID must be those of a variable that still
  // exists, and the one after it is given. A rewrite during the walk moves the variable: with A
  // and B stored, rewriting A after visiting it makes it the last, and the walk ends there.
  if (*name != 0) {
    next = Position(name, *guid);
    if (next == gStore.variables.end()) return EFI_INVALID_PARAMETER;
    ++next;
  }
  if (next == gStore.variables.end()) return EFI_NOT_FOUND;
  const EFI_STATUS status = CopyOut(ToBytes(next->name), nameSize, name);
  // On failure the GUID stays that of the previous variable, which the next call needs to find its
  // place.
  if (!EFI_ERROR(status)) *guid = next->guid;
  return status;
}

EFI_STATUS PlannedFailure(const std::u16string& name) {
  ++gStore.writeCalls;
  // With 2 planned, the first write lowers the count to 1 and goes on to the name check, and the
  // second reaches 0 and fails. The count then rests at 0, so later writes are not affected.
  // Writes that fail by name count as well.
  if (gStore.writesUntilFailure != 0 && --gStore.writesUntilFailure == 0) return gStore.plannedFailure;
  const auto failing = gStore.failingNames.find(name);
  return failing != gStore.failingNames.end() ? failing->second : EFI_SUCCESS;
}

EFI_STATUS SetVariable(const CHAR16* name, const EFI_GUID* guid, uint32_t attributes, UINTN size, const void* data) {
  if (name == nullptr || *name == 0 || guid == nullptr || (size != 0 && data == nullptr)) return EFI_INVALID_PARAMETER;
  // Attributes of 0 pass because they ask for deletion.
  if (size > kLargestVariable || (attributes != 0 && !(attributes & EFI_VARIABLE_BOOTSERVICE_ACCESS))) {
    return EFI_INVALID_PARAMETER;
  }
  // Comes after the parameter checks, so malformed calls do not use up the countdown, and before
  // the lookup, so deleting a missing variable does.
  if (const EFI_STATUS status = PlannedFailure(name); EFI_ERROR(status)) return status;

  const Variable* old = Find(name, *guid);
  const bool deletes = size == 0 || attributes == 0;
  if (old == nullptr && deletes) return EFI_NOT_FOUND;
  // An existing variable keeps its attributes; to change them, it must be deleted first.
  if (old != nullptr && attributes != 0 && attributes != old->attributes) return EFI_INVALID_PARAMETER;
  // Logged only once nothing can fail any more, so VariableWrites can be shorter than
  // VariableWriteCount.
  gStore.writes.push_back(name);
  StoreVariable(name, *guid, deletes ? Bytes{} : CopyBytes(data, size), attributes);
  return EFI_SUCCESS;
}

}  // namespace

// As in flash, a rewritten variable moves to the end.
void StoreVariable(const std::u16string& name, const EFI_GUID& guid, Bytes data, uint32_t attributes) {
  // Copied before the erase, because `name` and `guid` may refer to the very variable that is
  // erased.
  Variable variable{name, guid, attributes, std::move(data)};
  if (Find(name, guid)) gStore.variables.erase(Position(name, guid));
  if (!variable.data.empty()) gStore.variables.push_back(std::move(variable));
}

const std::vector<Variable>& AllVariables() { return gStore.variables; }

std::optional<Bytes> StoredVariable(const std::u16string& name, const EFI_GUID& guid) {
  const Variable* variable = Find(name, guid);
  return variable ? std::optional(variable->data) : std::nullopt;
}

uint32_t StoredAttributes(const std::u16string& name, const EFI_GUID& guid) {
  const Variable* variable = Find(name, guid);
  return variable ? variable->attributes : 0;
}

std::vector<std::u16string>& VariableWrites() { return gStore.writes; }

const std::vector<std::pair<std::u16string, EFI_GUID>>& VariableReads() { return gStore.reads; }

// The write count and any planned failures stay as they are.
void ForgetVariableCalls() {
  gStore.reads.clear();
  gStore.writes.clear();
}

size_t VariableWriteCount() { return gStore.writeCalls; }

void FailVariableWrite(size_t nth, EFI_STATUS status) {
  // An `nth` of 0 calls off a failure that is still to come.
  gStore.writesUntilFailure = nth;
  gStore.plannedFailure = status;
}

void FailWritesOf(const std::u16string& name, EFI_STATUS status) { gStore.failingNames[name] = status; }

std::string SaveNonVolatileVariables() {
  std::string saved;
  const auto put = [&](const void* data, size_t size) { saved.append(static_cast<const char*>(data), size); };
  for (const auto& [name, guid, attributes, data] : gStore.variables) {
    if (!(attributes & EFI_VARIABLE_NON_VOLATILE)) continue;
    // nameLength counts characters, not bytes: "Kept" with two bytes of data is stored as the
    // header, 8 bytes of name and 2 of data.
    const SavedHeader header{guid, attributes, static_cast<uint32_t>(name.size()), static_cast<uint32_t>(data.size())};
    put(&header, sizeof(header));
    put(name.data(), name.size() * sizeof(CHAR16));
    put(data.data(), data.size());
  }
  return saved;
}

std::vector<Variable> ReadSavedVariables(std::string_view saved) {
  // Copies rather than casts, since records follow each other without padding and may be
  // misaligned. `copy` returns how much it took, and the view moves on by that much.
  const auto take = [&](void* data, size_t size) { saved.remove_prefix(saved.copy(static_cast<char*>(data), size)); };
  std::vector<Variable> variables;
  while (!saved.empty()) {
    SavedHeader header;
    take(&header, sizeof(header));
    Variable variable{std::u16string(header.nameLength, 0), header.guid, header.attributes, Bytes(header.dataSize)};
    take(variable.name.data(), header.nameLength * sizeof(CHAR16));
    take(variable.data.data(), header.dataSize);
    variables.push_back(std::move(variable));
  }
  return variables;
}

// Replaces the variables alone; logs and planned failures stay.
void RestoreNonVolatileVariables(std::string_view saved) { gStore.variables = ReadSavedVariables(saved); }

void StartVariables() {
  gStore = {};
  Implement<GetVariable>(gRT->GetVariable);
  Implement<GetNextVariableName>(gRT->GetNextVariableName);
  Implement<SetVariable>(gRT->SetVariable);
}

}  // namespace host
