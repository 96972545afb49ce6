#include "forms/records/variable_table.h"

namespace {

constexpr size_t kLeastCapacity = 128;
constexpr size_t kWordsPerRecord = sizeof(VariableRecord) / sizeof(uint32_t);

}  // namespace

bool VariableTable::Append(VariableRecord record) {
  const size_t count = Records().size();
  if (count == capacity_ && !Grow()) return false;
  records_[count] = record;
  block_[0] = count + 1;
  return true;
}

bool VariableTable::Grow() {
  const size_t capacity = std::max(2 * capacity_, kLeastCapacity);
  const size_t listWords = capacity + 2;  // the count, and a word that aligns the records
  auto block = PoolArray<uint32_t>(listWords + capacity * kWordsPerRecord);
  if (!block) return false;

  const auto old = Records();
  block[0] = old.size();
  for (size_t i = 0; i < capacity; ++i) block[1 + i] = (listWords + i * kWordsPerRecord) * sizeof(uint32_t);
  records_ = reinterpret_cast<VariableRecord*>(&block[listWords]);
  std::copy(old.begin(), old.end(), records_);
  block_ = std::move(block);
  capacity_ = capacity;
  return true;
}
