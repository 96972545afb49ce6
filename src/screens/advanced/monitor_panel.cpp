#include "screens/advanced/monitor_panel.h"

#include "board/info/board_info.h"
#include "gui/keyboard/on_screen_keyboard.h"
#include "screens/advanced/advanced_mode.h"
#include "screens/core/item_refresh.h"
#include "screens/core/item_sync.h"
#include "screens/core/screen_state.h"
#include "screens/core/style_table.h"
#include "string_ids.h"

namespace {

// A reading, by the index under which the board's providers give its text.
struct Reading {
  EFI_STRING_ID name;
  uint32_t info;
};

struct ReadingGroup {
  EFI_STRING_ID title;
  std::span<const Reading> readings;
  uint64_t BoardInfoProviders::*count;
};

constexpr Reading kCpu[] = {{STR_MONITOR_CPU_FREQUENCY, kProcessorClockText},
                            {STR_MONITOR_CPU_TEMPERATURE, kCpuTemperatureText},
                            {STR_MONITOR_APU_FREQUENCY, kGraphicsClockText},
                            {STR_MONITOR_CPU_RATIO, kCoreRatioText},
                            {STR_MONITOR_CORE_VOLTAGE, kCoreVoltageText}};
constexpr Reading kMemory[] = {{STR_MONITOR_MEMORY_FREQUENCY, kMemoryClockText},
                               {STR_MONITOR_MEMORY_VOLTAGE, kMemoryVoltageText},
                               {STR_MONITOR_MEMORY_CAPACITY, kMemorySizeText}};
constexpr Reading kVoltage[] = {
    {STR_MONITOR_12V, kRail12VText}, {STR_MONITOR_5V, kRail5VText}, {STR_MONITOR_3V3, kRail3V3Text}};

constexpr ReadingGroup kGroups[] = {
    {STR_MONITOR_CPU, kCpu, &BoardInfoProviders::HwMonitorCpuCount},
    {STR_MONITOR_MEMORY, kMemory, &BoardInfoProviders::HwMonitorMemoryCount},
    {STR_MONITOR_VOLTAGE, kVoltage, &BoardInfoProviders::HwMonitorVoltageCount},
};

// One reading is taken at each tick, in this order, and a round ends with one repaint.
constexpr uint32_t kRefreshOrder[] = {kProcessorClockText, kCpuTemperatureText, kGraphicsClockText, kCoreVoltageText,
                                      kCoreRatioText,      kMemoryClockText,    kMemoryVoltageText, kMemorySizeText,
                                      kRail12VText,        kRail5VText,         kRail3V3Text};

constinit size_t gRefreshPosition = 0;

size_t CountOf(const ReadingGroup& group) {
  return std::min<uint64_t>(BoardInfoProviderTable.*group.count, group.readings.size());
}

ITEM_NODE* Append(ITEM_NODE& parent, ItemKey key, ItemType type, EFI_STRING_ID text = 0) {
  return AppendItemNode(parent, MakeItem({key, 0, type, text}));
}

bool AppendCell(ITEM_NODE& groups, const Reading& reading, bool wide) {
  ITEM_NODE* cell = Append(groups, wide ? kMonitorWideCell : kMonitorCell, ItemType::Group);
  if (!cell || !Append(*cell, wide ? kMonitorWideName : kMonitorName, ItemType::Label, reading.name)) return false;
  ITEM_NODE* value = Append(*cell, wide ? kMonitorWideValue : kMonitorValue, ItemType::Label, STR_NOT_AVAILABLE);
  if (value) value->record->data = reading.info;
  return value;
}

bool AppendGroup(ITEM_NODE& groups, const ReadingGroup& group) {
  const size_t count = CountOf(group);
  ITEM_NODE* heading = Append(groups, kMonitorGroupHeading, ItemType::Group);
  if (!heading || !Append(*heading, kMonitorGroupTitle, ItemType::Label, group.title)) return false;
  for (size_t i = 0; i < count; ++i) {
    // An odd one out takes the whole width.
    if (!AppendCell(groups, group.readings[i], count % 2 == 1 && i == count - 1)) return false;
  }
  return true;
}

ITEM_NODE* FindValueLabel(uint32_t info) {
  ITEM_NODE* found = nullptr;
  if (ITEM_NODE* groups = FindFrameItem(kMonitorGroups)) {
    ForEachItem(*groups, [&](ITEM_NODE& node) {
      if (!found && (node.key == kMonitorValue || node.key == kMonitorWideValue) && node.record->data == info)
        found = &node;
    });
  }
  return found;
}

}  // namespace

void BuildHwMonitorPanel() {
  ITEM_NODE* groups = FindFrameItem(kMonitorGroups);
  if (!groups) return;
  gRefreshPosition = 0;
  bool anyBefore = false;
  for (const ReadingGroup& group : kGroups) {
    if (CountOf(group) == 0) continue;
    if (anyBefore && !Append(*groups, kMonitorSeparator, ItemType::Image)) break;
    if (!AppendGroup(*groups, group)) break;
    anyBefore = true;
  }
  ApplyStyleTable(*groups, AdvancedFrameStyles());
}

// Typing on the on-screen keyboard is never disturbed, and the texts change on screen only once a round.
void RefreshHwMonitorStep(ITEM_RECORD&, void*) {
  if (!gScreens->advancedFrame || gScreens->pageOnScreen.get() != gScreens->advancedFrame.get()) return;
  if (IsKeyboardWindowPressed()) return;
  if (gRefreshPosition == std::size(kRefreshOrder)) {
    ITEM_NODE* panel = FindFrameItem(kMonitorPanel);
    RefreshItemTexts(panel);
    if (panel) panel->Raise(DirtyLevel::Value);
    SyncItemWidgets(panel);
    gRefreshPosition = 0;
  }
  const uint32_t info = kRefreshOrder[gRefreshPosition++];
  PoolPtr<CHAR16> text;
  if (BoardInfoProviderTable.GetSimpleModeInfoText(info, text, nullptr) == EFI_SUCCESS && text)
    SetItemLabel(FindValueLabel(info), std::move(text));
}
