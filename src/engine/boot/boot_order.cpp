#include "engine/boot/boot_order.h"

#include "engine/boot/legacy_groups.h"
#include "engine/boot/option_kinds.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/variables/variable_cache.h"

namespace {

using Rows = std::span<uint16_t>;

// The row's entry goes, the later ones move up, and the last row is "Disabled".
void SwitchOff(Rows rows, Rows::iterator row, uint16_t disabled) {
  std::rotate(row, row + 1, rows.end());
  rows.back() = disabled;
}

// Whichever disabled row it was chosen for, the value becomes the last enabled entry.
void SwitchOn(Rows rows, uint16_t value, uint16_t disabled) {
  const auto place = std::find(rows.begin(), rows.end(), value);
  if (place == rows.end()) {
    *std::find(rows.begin(), rows.end(), disabled) = value;
  } else {
    std::rotate(place, place + 1, std::find(place, rows.end(), disabled));
  }
}

void ChooseForRow(Rows rows, size_t position, uint16_t value, uint16_t disabled) {
  const auto row = rows.begin() + position;
  if (*row == value) return;
  if (value == disabled) return SwitchOff(rows, row, disabled);
  if (*row == disabled) return SwitchOn(rows, value, disabled);
  std::replace(rows.begin(), rows.end(), value, uint16_t{*row});
  *row = value;
}

VarCacheEntry ChangeOrderEntry(const OptionKind& kind, uint16_t value, uint32_t offset) {
  VarCacheEntry order = GetCachedVariableCopy(kind.orderIndex);
  Rows rows = MutableOptionNumbers(order);
  const size_t position = offset / sizeof(uint16_t);
  if (position >= rows.size()) return {};

  // Hidden options keep their places at the end.
  while (rows.size() > position + 1 && kind.IsHidden(rows.back())) rows = rows.first(rows.size() - 1);
  ChooseForRow(rows, position, value, kind.disabledNumber);
  return order;
}

struct LegacyRow {
  LegacyDevOrderGroup group;
  size_t position;
};

// The row of the current group that lies at `offset` in the cached order.
std::optional<LegacyRow> FindLegacyRow(uint32_t offset) {
  const BootOptionRecord* option = CurrentLegacyGroup();
  if (!option || !option->HasLegacyGroup()) return std::nullopt;
  const auto group = ReadLegacyGroup(VariableCache->Bytes(VARIDX_LEGACY_DEV_ORDER), option->groupOffset);
  if (!group || offset < group->EntriesOffset()) return std::nullopt;
  const size_t position = (offset - group->EntriesOffset()) / sizeof(uint16_t);
  if (position >= group->entries.size()) return std::nullopt;
  return LegacyRow{*group, position};
}

}  // namespace

VarCacheEntry ChangeBootOrderEntry(uint16_t value, uint32_t offset) {
  return ChangeOrderEntry(kBootOptions, value, offset);
}

VarCacheEntry ChangeDriverOrderEntry(uint16_t value, uint32_t offset) {
  return ChangeOrderEntry(kDriverOptions, value, offset);
}

VarCacheEntry ChangeLegacyDeviceEntry(uint16_t value, uint32_t offset) {
  const auto row = FindLegacyRow(offset);
  if (!row) return {};
  VarCacheEntry order = GetCachedVariableCopy(VARIDX_LEGACY_DEV_ORDER);
  if (!order.empty()) ChooseForRow(row->group.EntriesIn(order), row->position, value, BootDisabledNumber);
  return order;
}

std::optional<uint16_t> GetAdjacentLegacyDeviceValue(const ControlRecord& control, bool up) {
  const auto row = FindLegacyRow(GetQuestionOffset(control));
  if (!row) return std::nullopt;
  const auto entries = row->group.entries;
  const uint16_t own = entries[row->position];
  if (own == BootDisabledNumber) return own;
  if (up) return row->position > 0 ? entries[row->position - 1] : own;
  const size_t below = row->position + 1;
  return below < entries.size() && entries[below] != BootDisabledNumber ? entries[below] : own;
}
