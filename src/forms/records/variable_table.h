#pragma once

#include "forms/records/records.h"
#include "platform/pool.h"

// A growable variable list. It is one block, an OffsetList and its records, because other drivers are given it so.
class VariableTable {
 public:
  const OffsetList* List() const { return reinterpret_cast<const OffsetList*>(block_.get()); }
  std::span<VariableRecord> Records() const { return {records_, block_ ? List()->count : 0}; }

  // May move the records.
  [[nodiscard]] bool Append(VariableRecord record);

 private:
  bool Grow();

  PoolPtr<uint32_t[]> block_;
  VariableRecord* records_ = nullptr;
  size_t capacity_ = 0;
};
