// The variable store.
#pragma once

#include <optional>

#include "platform/efi/system.h"
#include "tests/host/uefi/data.h"
#include "tests/host/uefi/run.h"

namespace host {

struct Variable {
  std::u16string name;
  EFI_GUID guid;
  uint32_t attributes;
  Bytes data;
};

// These go behind the program's back: nothing is logged and nothing fails. Empty data deletes.
void StoreVariable(const std::u16string& name, const EFI_GUID& guid, Bytes data,
                   uint32_t attributes = kStoredRuntimeVariable);
template <typename T>
void StoreValue(const std::u16string& name, const EFI_GUID& guid, const T& value,
                uint32_t attributes = kStoredRuntimeVariable) {
  StoreVariable(name, guid, ToBytes(value), attributes);
}

const std::vector<Variable>& AllVariables();
std::optional<Bytes> StoredVariable(const std::u16string& name, const EFI_GUID& guid = kGlobalVariableGuid);
// 0 for a variable that does not exist.
uint32_t StoredAttributes(const std::u16string& name, const EFI_GUID& guid = kGlobalVariableGuid);
template <typename T>
std::optional<T> StoredValue(const std::u16string& name, const EFI_GUID& guid = kGlobalVariableGuid) {
  const std::optional<Bytes> data = StoredVariable(name, guid);
  if (!data) return std::nullopt;
  if (data->size() != sizeof(T)) Fail("the variable " + ToUtf8(name) + " has another size");
  T value;
  std::memcpy(&value, data->data(), sizeof(T));
  return value;
}

// The names that the program has written or deleted, in order. A test may clear it.
std::vector<std::u16string>& VariableWrites();
// Each GetVariable, whether the variable exists or not, in order.
const std::vector<std::pair<std::u16string, EFI_GUID>>& VariableReads();
// Forgets both, for a caller that runs the program without end and reads neither.
void ForgetVariableCalls();

// The calls of SetVariable so far, with sound parameters, failed or not: what FailVariableWrite counts.
size_t VariableWriteCount();
// Makes the n-th SetVariable from now fail, counting from 1.
void FailVariableWrite(size_t nth, EFI_STATUS status = EFI_DEVICE_ERROR);
// Makes every SetVariable of this name fail; EFI_SUCCESS calls that off.
void FailWritesOf(const std::u16string& name, EFI_STATUS status = EFI_DEVICE_ERROR);

// What survives a reset, in a form that can pass between processes. Restoring it drops every other variable.
std::string SaveNonVolatileVariables();
void RestoreNonVolatileVariables(std::string_view saved);
// What such a text holds, leaving the store alone.
std::vector<Variable> ReadSavedVariables(std::string_view saved);

}  // namespace host
