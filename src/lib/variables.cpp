#include "lib/variables.h"

VariableData ReadVariableAlloc(const CHAR16* name, const EFI_GUID& guid) {
  VariableData data;
  if (gRT->GetVariable(name, &guid, nullptr, &data.size, nullptr) != EFI_BUFFER_TOO_SMALL) return {};
  data.buffer = PoolArray<uint8_t>(data.size + 1);
  if (!data) return {.outOfMemory = true};
  if (EFI_ERROR(gRT->GetVariable(name, &guid, &data.attributes, &data.size, data.buffer.get()))) return {};
  return data;
}

[[nodiscard]] EFI_STATUS ReadVariableRealloc(const CHAR16* name, const EFI_GUID& guid, uint32_t* attributes,
                                             UINTN* size, void** buffer) {
  if (!*buffer) *size = 0;
  const EFI_STATUS status = gRT->GetVariable(name, &guid, attributes, size, *buffer);
  if (status != EFI_BUFFER_TOO_SMALL) return status;
  IgnoreStatus(PoolFree(*buffer),
               "the pool takes back only its own blocks; there is nothing to do about one it refuses");
  *buffer = PoolAllocate(*size);
  return *buffer ? gRT->GetVariable(name, &guid, attributes, size, *buffer) : EFI_OUT_OF_RESOURCES;
}
