#include "engine/boot/legacy_groups.h"

#include <algorithm>

bool LegacyDevOrderGroup::Contains(uint16_t entry) const {
  return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

std::span<uint16_t> LegacyDevOrderGroup::EntriesIn(MutableBytes order) const {
  if (!FitsIn(offset, bytes.size(), order.size())) return {};
  return {reinterpret_cast<uint16_t*>(order.data() + EntriesOffset()), entries.size()};
}

std::optional<LegacyDevOrderGroup> ReadLegacyGroup(ByteView order, size_t offset) {
  const auto header = ReadAt<LegacyDevOrderHeader>(order, offset);
  if (!header || header->length == 0 || (offset | header->length) % sizeof(uint16_t) != 0) return std::nullopt;
  const size_t size = sizeof(header->type) + header->length;
  if (!FitsIn(offset, size, order.size())) return std::nullopt;

  const ByteView bytes = order.subspan(offset, size);
  const auto* entries = reinterpret_cast<const uint16_t*>(bytes.data() + sizeof(LegacyDevOrderHeader));
  const size_t count = (size - sizeof(LegacyDevOrderHeader)) / sizeof(uint16_t);
  return LegacyDevOrderGroup{offset, header->type, bytes, {entries, count}};
}

bool IsWellFormedLegacyOrder(ByteView order) {
  size_t size = 0;
  for (const LegacyDevOrderGroup& group : LegacyGroups(order)) size += group.bytes.size();
  return size == order.size();
}
