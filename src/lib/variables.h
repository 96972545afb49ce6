// Reading and writing UEFI variables directly, past the variable cache.
#pragma once

#include <optional>

#include "platform/bytes.h"
#include "platform/pool.h"

// A variable's whole data.
struct VariableData {
  PoolPtr<uint8_t[]> buffer;  // a zero byte follows the data, so ASCII text is terminated
  UINTN size = 0;
  uint32_t attributes = 0;
  bool outOfMemory = false;  // there is no data, but not because the variable is absent

  explicit operator bool() const { return buffer != nullptr; }
  MutableBytes Bytes() const { return {buffer.get(), size}; }
};

// False, with size 0, when the variable is absent or cannot be read.
VariableData ReadVariableAlloc(const CHAR16* name, const EFI_GUID& guid);

// Reads into `*buffer` (may be null) of capacity `*size`, and replaces it by a larger one when needed.
// `*size` then is the data's size. `attributes` is optional.
[[nodiscard]] EFI_STATUS ReadVariableRealloc(const CHAR16* name, const EFI_GUID& guid, uint32_t* attributes,
                                             UINTN* size, void** buffer);

// Nothing when the variable is absent or larger than T. A shorter one leaves the rest zero.
template <class T>
std::optional<T> ReadVariableAs(const CHAR16* name, const EFI_GUID& guid) {
  T value{};
  UINTN size = sizeof(T);
  if (EFI_ERROR(gRT->GetVariable(name, &guid, nullptr, &size, MutableBytesOf(value).data()))) return std::nullopt;
  return value;
}

[[nodiscard]] inline EFI_STATUS WriteVariable(const CHAR16* name, const EFI_GUID& guid, uint32_t attributes,
                                              ByteView data) {
  return gRT->SetVariable(name, &guid, attributes, data.size(), data.data());
}

// A variable that is not there is as deleted as one can be.
[[nodiscard]] inline EFI_STATUS DeleteVariable(const CHAR16* name, const EFI_GUID& guid) {
  const EFI_STATUS status = WriteVariable(name, guid, 0, {});
  return status == EFI_NOT_FOUND ? EFI_SUCCESS : status;
}
