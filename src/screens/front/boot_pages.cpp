#include "screens/front/boot_pages.h"

#include "engine/boot/boot_entries.h"
#include "engine/boot/boot_menu.h"
#include "engine/boot/boot_order.h"
#include "engine/boot/launch.h"
#include "engine/boot/option_kinds.h"
#include "gui/controls/layouts/orientation.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "platform/partners/legacy_bios.h"
#include "screens/core/item_keys.h"
#include "screens/core/screen_store.h"
#include "screens/core/show_page.h"
#include "screens/core/style_table.h"
#include "screens/core/styles.h"
#include "screens/core/widgets.h"
#include "screens/dialogs/confirm_dialog.h"
#include "screens/events/launch_scope.h"
#include "string_ids.h"

namespace {

enum BootPageKey : ItemKey {
  kPage = item_keys::kBootPage.first,
  kBackdrop,
  kBackButton,
  kTitle,
  kSections,
  kOrderSection,
  kOrderList,
  kHardDiskEntry,
  kUsbEntry,
  kEntryList,
  kOpticalEntry,
  kFloppyEntry,
};

constinit Global<WeakRef<ITEM_NODE>> gBootPage;
constinit Global<WeakRef<ITEM_NODE>> gBootOptionMenu;

// What the items do

void AskToSaveOrder(ITEM_RECORD&, void*) {
  ShowConfirmDialog(EngineMessage::SaveAndExit, CONFIRM_ACTION::WriteBootOrder);
}

void AskToLeaveMenu(ITEM_RECORD&, void*) {
  ShowConfirmDialog(EngineMessage::SaveAndExit, CONFIRM_ACTION::LeaveBootOptions);
}

// A row is known by the number of its option.
ItemData RowIds(const ITEM_RECORD&) {
  ItemData ids;
  for (const Ref<ITEM_NODE>& row : FindItemNode(BootPageRoot(), kOrderList)->children) {
    const auto number = static_cast<uint16_t>(row->record->data);
    if (!ids.AppendAll(BytesOf(number))) return {};
  }
  return ids;
}

void OnRowDropped(ITEM_RECORD&, void* data) {
  const VariableData stored = kBootOptions.ReadStoredOrder();
  if (!gPendingBootOrder->Assign(OptionNumbers(stored.Bytes()))) return;
  RearrangeBootOrder(*gPendingBootOrder, *static_cast<const std::span<const uint16_t>*>(data));
}

void BootChosenEntry(ITEM_RECORD& button, void*) {
  BootMenuSelection = button.data;
  {
    const LaunchScope away;
    IgnoreStatus(BootEntryByIndex(*BootMenuSelection),
                 "a boot that fails returns here, and the next choice is offered");
  }
  ShowCurrentPage();
}

// The pages

constexpr ITEM_TABLE_ENTRY kBootPageItems[] = {
    {kPage, 0, ItemType::Page, 0, {.cancel = AskToSaveOrder}},
    {kBackdrop, kPage, ItemType::Image},
    {kBackButton, kPage, ItemType::Button, 0, {.activate = AskToSaveOrder}},
    {kTitle, kPage, ItemType::Label, STR_BOOT},
    {kSections, kPage, ItemType::VerticalList},
    {kOrderSection, kSections, ItemType::Button, STR_BOOT_ORDER},
    {kOrderList, kPage, ItemType::ReorderList, 0, {.activate = OnRowDropped, .text = RowIds}, ValueKind::IdList},
};

constexpr ITEM_TABLE_ENTRY kMenuItems[] = {
    {kPage, 0, ItemType::Page, 0, {.cancel = AskToLeaveMenu}},
    {kBackdrop, kPage, ItemType::Image},
    {kBackButton, kPage, ItemType::Button, 0, {.activate = AskToLeaveMenu}},
    {kTitle, kPage, ItemType::Label, STR_BBS_MENU},
    {kEntryList, kPage, ItemType::VerticalList},
};

constexpr auto kRow = style::Of({
    {Attr::Height, 50},
    {Attr::FontSize, theme::kBodySize},
    {Attr::MultiLineLabel, true},
    {Attr::MarginX, theme::kMargin},
    {Attr::IconLayout, IconLayout::Left},
    {Attr::IconSize, 32},
    {Attr::TextX, theme::kGap},
    {Attr::TextColor, theme::kText},
    {Attr::TextColorHover, theme::kText},
    {Attr::TextColorFocused, theme::kAccent},
    {Attr::TextColorHoverFocused, theme::kAccent},
    {Attr::ExtraColor, theme::kText},
    {Attr::FillColor, theme::kSurface},
    {Attr::FillColorHover, theme::kHoverFill},
    {Attr::FillColorFocused, theme::kFocusFill},
    {Attr::FillColorHoverFocused, theme::kFocusFill},
});

constexpr auto Row(int32_t width, uint16_t icon, uint16_t litIcon) {
  return style::Join(kRow, style::Of({{Attr::Width, width},
                                      {Attr::Icon, icon},
                                      {Attr::IconHover, icon},
                                      {Attr::IconFocused, litIcon},
                                      {Attr::IconHoverFocused, litIcon}}));
}

constexpr int32_t kEntryWidth = 530;
constexpr auto kHardDiskRow = Row(kEntryWidth, kImageHardDisk, kImageHardDiskLit);
constexpr auto kUsbRow = Row(kEntryWidth, kImageUsbDrive, kImageUsbDriveLit);
constexpr auto kOpticalRow = Row(kEntryWidth, kImageOpticalDisc, kImageOpticalDiscLit);
constexpr auto kFloppyRow = Row(kEntryWidth, kImageFloppyDisk, kImageFloppyDiskLit);
constexpr auto kSectionRow = Row(260, kImageBootOrder, kImageBootOrderLit);

constexpr auto kList = style::Of({
    {Attr::X, 340},
    {Attr::Y, 130},
    {Attr::Width, 580},
    {Attr::Height, 568},
    {Attr::ListDirection, Orientation::Vertical},
    {Attr::ListStart, 30},
    {Attr::ListSpacing, theme::kGap},
});

constexpr STYLE_ENTRY kStyles[] = {
    {kPage, style::kFullScreen},
    {kBackdrop, style::kFullScreen, {{Attr::Image, kImageBackdrop}}},
    {kBackButton,
     {},
     {{Attr::X, 40},
      {Attr::Y, 80},
      {Attr::Width, 48},
      {Attr::Height, 48},
      {Attr::Image, kImageBackTile},
      {Attr::ImageHover, kImageBackTileHover},
      {Attr::ImageFocused, kImageBackTileFocused},
      {Attr::ImageHoverFocused, kImageBackTileFocused}}},
    {kTitle, style::kPageTitle, {{Attr::X, 100}, {Attr::Y, 80}, {Attr::Width, 820}, {Attr::FontSize, 36}}},
    {kSections, {}, {{Attr::X, 0}, {Attr::Y, 140}, {Attr::Width, 320}, {Attr::Height, 568}, {Attr::ListStart, 20}}},
    {kOrderSection, kSectionRow, {{Attr::X, 40}}},
    {kOrderList, kList},
    {kEntryList, kList},
    {kHardDiskEntry, kHardDiskRow},
    {kUsbEntry, kUsbRow},
    {kOpticalEntry, kOpticalRow},
    {kFloppyEntry, kFloppyRow},
};

// Their rows

ItemKey RowKeyOf(const BootOptionRecord& option) {
  if (!option.IsLegacy()) {
    for (const DevicePath& node : DevicePathNodes(option.Path())) {
      if (node.Type == MEDIA_DEVICE_PATH && node.SubType == MEDIA_CDROM_DP) return kOpticalEntry;
    }
    return kHardDiskEntry;
  }
  switch (option.LegacyType()) {
    case BBS_FLOPPY: return kFloppyEntry;
    case BBS_CDROM: return kOpticalEntry;
    case BBS_USB: return kUsbEntry;
    default: return kHardDiskEntry;
  }
}

bool AppendRow(ITEM_NODE& list, const BootOptionRecord& option, const CHAR16* name, uint16_t data, ItemHandler press) {
  ITEM_NODE* row = AppendItemNode(list, MakeItem({RowKeyOf(option), list.key, ItemType::Button, 0, {press}}));
  if (!row) return false;
  row->record->data = data;
  SetItemLabel(row, DuplicateString(name));
  ApplyStyleTable(*row, kStyles);
  return true;
}

// The page makes its widgets anew when it is next shown.
ITEM_NODE& EmptyList(ITEM_NODE& page, ItemKey key) {
  DestroyItemWidgets(page);
  ITEM_NODE& list = *FindItemNode(&page, key);
  RemoveItemChildren(list);
  return list;
}

[[nodiscard]] EFI_STATUS FillBootOrderList(ITEM_NODE& page) {
  ITEM_NODE& list = EmptyList(page, kOrderList);
  gPendingBootOrder->Clear();
  const VariableData stored = kBootOptions.ReadStoredOrder();
  if (!stored) return EFI_NOT_FOUND;
  for (const uint16_t number : OptionNumbers(stored.Bytes())) {
    const BootOptionRecord* option = FindBootOption(number);
    const CHAR16* name = option && !option->IsHidden() ? GetBootOptionDisplayName(*option) : nullptr;
    if (name && !AppendRow(list, *option, name, number, nullptr)) return EFI_OUT_OF_RESOURCES;
  }
  return EFI_SUCCESS;
}

void FillBootEntryList(ITEM_NODE& page) {
  ITEM_NODE& list = EmptyList(page, kEntryList);
  for (uint16_t index = 0; const std::optional<BootEntry> entry = FindBootEntry(index, EntryOrder::Unordered);
       ++index) {
    const CHAR16* name = GetBootEntryName(index, EntryOrder::Unordered);
    if (name && !AppendRow(list, *entry->option, name, index, BootChosenEntry)) return;
  }
}

void ShowOnFirstRow(ITEM_NODE& page, ItemKey listKey) {
  const ITEM_NODE* row = FindItemNode(&page, listKey)->FirstChild();
  ShowPage(&page, row ? row->record.get() : nullptr);
}

}  // namespace

void BuildBootPage() {
  gPendingBootOrder->Clear();
  *gBootPage = KeepScreen(BuildScreen(kBootPageItems, kStyles));
}

void BuildBootMenuListPage() {
  *gBootOptionMenu = KeepScreen(BuildScreen(kMenuItems, kStyles));
  LogIfFailed(PrepareBootMenu(), u"PrepareBootMenu");
}

ITEM_NODE* BootPageRoot() { return *gBootPage; }

ITEM_NODE* BootOptionMenuRoot() { return *gBootOptionMenu; }

void OpenBootPage() {
  if (!BootPageRoot()) return;
  LogIfFailed(FillBootOrderList(*BootPageRoot()), u"FillBootOrderList");
  ShowOnFirstRow(*BootPageRoot(), kOrderList);
}

void OpenBootOptionMenu() {
  if (!BootOptionMenuRoot()) return;
  FillBootEntryList(*BootOptionMenuRoot());
  ShowOnFirstRow(*BootOptionMenuRoot(), kEntryList);
}

void RearrangeBootOrder(std::span<uint16_t> order, std::span<const uint16_t> shown) {
  auto next = shown.begin();
  for (uint16_t& number : order) {
    if (next != shown.end() && HoldsNumber(shown, number)) number = *next++;
  }
}
