// The one reader of LegacyDevOrder, in its stored, cached and default forms. The bytes must be pool memory.
#pragma once

#include <iterator>
#include <optional>
#include <span>

#include "platform/bytes.h"
#include "platform/partners/legacy_bios.h"

// A stored entry is a BBS index, with this added while the device is disabled.
inline constexpr uint16_t kLegacyDeviceDisabled = 0xFF00;
constexpr uint16_t BbsIndexOf(uint16_t entry) { return entry & ~kLegacyDeviceDisabled; }
constexpr bool IsEnabledLegacyEntry(uint16_t entry) { return entry == BbsIndexOf(entry); }

// A view of one group, which lies wholly inside its order.
struct LegacyDevOrderGroup {
  size_t offset;
  uint32_t type;
  ByteView bytes;  // with the header
  std::span<const uint16_t> entries;

  size_t EntriesOffset() const { return offset + sizeof(LegacyDevOrderHeader); }
  bool Contains(uint16_t entry) const;
  // The same entries, to change them in `order` or in a copy of it.
  std::span<uint16_t> EntriesIn(MutableBytes order) const;
};

// Nothing when the group is malformed: its length is 0 or odd, or it runs past the end.
std::optional<LegacyDevOrderGroup> ReadLegacyGroup(ByteView order, size_t offset);

// for (const LegacyDevOrderGroup& group : LegacyGroups(order)): the groups before the end or a malformed one.
class LegacyGroups {
 public:
  explicit LegacyGroups(ByteView order) : order_(order), group_(ReadLegacyGroup(order, 0)) {}

  LegacyGroups begin() const { return *this; }
  std::default_sentinel_t end() const { return {}; }
  bool operator==(std::default_sentinel_t) const { return !group_; }
  const LegacyDevOrderGroup& operator*() const { return *group_; }
  void operator++() { group_ = ReadLegacyGroup(order_, group_->offset + group_->bytes.size()); }

 private:
  ByteView order_;
  std::optional<LegacyDevOrderGroup> group_;
};

// Whether the groups fill the order exactly.
bool IsWellFormedLegacyOrder(ByteView order);
