#include "forms/variables/cache_array.h"

#include "forms/records/form_tables.h"
#include "forms/variables/variable_storage.h"

namespace {

// Null where VarCacheArray::Entry gives null; the entry stays empty when storage has nothing.
VarCacheEntry* FilledEntry(VarCacheArray& array, uint32_t index) {
  if (!array.Entry(index)) return nullptr;
  if (array.Bytes(index).empty()) RefreshCacheEntry(array, index);

  VarCacheEntry* entry = array.Entry(index);
  if (!entry || !entry->empty()) return entry;
  // A variable without storage is never absent: it starts as zeros.
  const VariableRecord& record = Variables()[index];
  return !(record.flags & kVariableCacheOnly) || entry->Resize(record.size) ? entry : nullptr;
}

}  // namespace

VarCacheEntry* VarCacheArray::Entry(uint32_t index) {
  const size_t count = Variables().size();
  if (entries_.empty() || index >= count) return nullptr;
  return index < size() || entries_.Resize(count) ? &entries_[index] : nullptr;
}

bool VarCacheArray::Replace(uint32_t index, VarCacheEntry value) {
  VarCacheEntry* entry = Entry(index);
  if (entry) *entry = std::move(value);
  return entry != nullptr;
}

bool VarCacheArray::Reset() {
  entries_.Clear();
  return entries_.Resize(Variables().size());
}

VarCacheEntry CopyOfBytes(ByteView bytes) {
  VarCacheEntry copy;
  return copy.AppendAll(bytes) ? std::move(copy) : VarCacheEntry();
}

[[nodiscard]] EFI_STATUS CopyVariableBytes(ReadBytesMode, VarCacheArray& array, uint32_t index, uint32_t offset,
                                           MutableBytes out) {
  if (!out.data() || out.empty()) return EFI_INVALID_PARAMETER;
  std::fill(out.begin(), out.end(), 0);
  const VarCacheEntry* entry = FilledEntry(array, index);
  if (!entry || entry->empty()) return EFI_INVALID_PARAMETER;

  if (offset < entry->size()) memcpy(out.data(), entry->data() + offset, std::min(out.size(), entry->size() - offset));
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS CopyVariableBytes(WriteBytesMode, VarCacheArray& array, uint32_t index, uint32_t offset,
                                           ByteView value) {
  if (!value.data() || value.empty()) return EFI_INVALID_PARAMETER;
  VarCacheEntry* entry = FilledEntry(array, index);
  if (!entry || !entry->Resize(std::max(entry->size(), offset + value.size()))) return EFI_INVALID_PARAMETER;

  memmove(entry->data() + offset, value.data(), value.size());
  return EFI_SUCCESS;
}

void RefreshCacheEntry(VarCacheArray& array, uint32_t index) {
  VarCacheEntry stored = ReadVariableByIndex(index);
  if (!stored.empty()) array.Replace(index, std::move(stored));
}
