// A value for every setup variable: the shape of the working values and of the default sets.
#pragma once

#include "platform/bytes.h"
#include "platform/vector.h"

// The bytes of one variable; empty when it has no value.
using VarCacheEntry = Vector<uint8_t>;

// Indexed by variable index. The variable list grows while forms are parsed, so an array can be shorter than it.
class VarCacheArray {
 public:
  // False until the array has been built.
  explicit operator bool() const { return !entries_.empty(); }
  size_t size() const { return entries_.size(); }

  // Empty for an index past the end.
  ByteView Bytes(uint32_t index) const { return index < size() ? ByteView(entries_[index]) : ByteView(); }
  MutableBytes Bytes(uint32_t index) { return index < size() ? MutableBytes(entries_[index]) : MutableBytes(); }

  // Catches up with the variable list first. Null for an index that is no variable, in an array that was never
  // built, and without memory. Do not hold on to it across a call into a driver.
  VarCacheEntry* Entry(uint32_t index);
  // False where Entry gives null.
  bool Replace(uint32_t index, VarCacheEntry value);

  // Starts again with an empty entry for each variable.
  [[nodiscard]] bool Reset();
  void Clear() { entries_.Clear(); }

 private:
  Vector<VarCacheEntry> entries_;
};

// Empty without memory.
VarCacheEntry CopyOfBytes(ByteView bytes);

inline constexpr struct ReadBytesMode {
} kReadBytes;
inline constexpr struct WriteBytesMode {
} kWriteBytes;

// Byte access to any array, with no conversion and no side effect. An empty entry is first filled from storage.
// EFI_INVALID_PARAMETER for a bad index, an empty buffer, a lack of memory, or a read of an absent variable.
//
// A read gives zeros for whatever the variable does not hold, also when it fails. A write makes the entry grow.
[[nodiscard]] EFI_STATUS CopyVariableBytes(ReadBytesMode, VarCacheArray& array, uint32_t index, uint32_t offset,
                                           MutableBytes out);
[[nodiscard]] EFI_STATUS CopyVariableBytes(WriteBytesMode, VarCacheArray& array, uint32_t index, uint32_t offset,
                                           ByteView value);

// Replaces the entry with what storage holds now, if it can be read.
void RefreshCacheEntry(VarCacheArray& array, uint32_t index);
