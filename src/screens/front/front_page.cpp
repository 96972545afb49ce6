#include "screens/front/front_page.h"

#include "engine/boot/boot_devices.h"
#include "engine/boot/launch.h"
#include "gui/app/application.h"
#include "gui/app/screen_calls.h"
#include "gui/controls/layouts/orientation.h"
#include "lib/variables.h"
#include "screens/core/item_keys.h"
#include "screens/core/item_refresh.h"
#include "screens/core/screen_state.h"
#include "screens/core/screen_store.h"
#include "screens/core/show_page.h"
#include "screens/core/style_table.h"
#include "screens/core/styles.h"
#include "screens/events/launch_scope.h"
#include "string_ids.h"

namespace {

enum FrontPageKey : ItemKey {
  kPage = item_keys::kFrontPage.first,
  kBackdrop,
  kButtonRow,
  kHint,
  kTitle,
  kSetupButton,
  kExitButton,
  kShellButton,
  kBootOrderButton,
  kBootMenuButton,
};

// For each place in the row, the index in kItems of the button that stands there.
using ButtonOrder = std::array<uint16_t, 5>;
constexpr ButtonOrder kTableOrder{5, 6, 7, 8, 9};
constexpr CHAR16 kLayoutName[] = u"FPLayoutOrder";
constexpr EFI_GUID kLayoutGuid = "4DB88A62-6721-47A0-9082-280B00323594"_guid;

constexpr CHAR16 kShellFileName[] = u"shell.efi";

constinit Global<WeakRef<ITEM_NODE>> gFrontPage;
constinit ButtonOrder gOrderAsBuilt = kTableOrder;
constinit std::optional<ButtonOrder> gUnsavedOrder;

void LaunchShell() {
  {
    const LaunchScope away;
    if (EFI_ERROR(BootFvFileByGuid(kShellFile))) BootFilePathOnVolumes(kShellFileName);
  }
  ShowCurrentPage();
}

ItemData ButtonIds(const ITEM_RECORD&) { return ValueData(gOrderAsBuilt); }

void OnButtonDropped(ITEM_RECORD&, void* data) {
  const auto ids = *static_cast<const std::span<const uint16_t>*>(data);
  if (ids.size() == kTableOrder.size()) std::copy(ids.begin(), ids.end(), gUnsavedOrder.emplace().begin());
}

template <void (*Action)()>
constexpr ItemBehaviour kPress{.activate = [](ITEM_RECORD&, void*) { Action(); }};

void LeaveSetup() { CApplication::GetInstance().Quit(); }

// The stored order depends on the places of the last five.
constexpr ITEM_TABLE_ENTRY kItems[] = {
    {kPage, 0, ItemType::Page},
    {kBackdrop, kPage, ItemType::Image},
    {kButtonRow, kPage, ItemType::ReorderList, 0, {.activate = OnButtonDropped, .text = ButtonIds}, ValueKind::IdList},
    {kHint, kPage, ItemType::Label, STR_FRONT_PAGE_HINT},
    {kTitle, kPage, ItemType::Label, STR_START},
    {kSetupButton, kButtonRow, ItemType::Button, STR_FRONT_PAGE_SETUP, kPress<StartGraphicalSetup>},
    {kExitButton, kButtonRow, ItemType::Button, STR_FRONT_PAGE_EXIT, kPress<LeaveSetup>},
    {kShellButton, kButtonRow, ItemType::Button, STR_FRONT_PAGE_SHELL, kPress<LaunchShell>},
    {kBootOrderButton, kButtonRow, ItemType::Button, STR_BOOT_ORDER, kPress<OpenBootPage>},
    {kBootMenuButton, kButtonRow, ItemType::Button, STR_BBS_MENU, kPress<OpenBootOptionMenu>},
};

constexpr int32_t kLeft = 90;
constexpr int32_t kRowWidth = 844;
constexpr int32_t kTileWidth = 160;
constexpr int32_t kTileGap = (kRowWidth - kTableOrder.size() * kTileWidth) / (kTableOrder.size() - 1);

constexpr auto Tile(uint16_t image, uint16_t hovered, uint16_t focused) {
  return style::Of({
      {Attr::Y, 450},
      {Attr::Width, kTileWidth},
      {Attr::Height, 122},
      {Attr::Image, image},
      {Attr::ImageHover, hovered},
      {Attr::ImageFocused, focused},
      {Attr::ImageHoverFocused, focused},
      {Attr::FontSize, theme::kBodySize},
      {Attr::MultiLineLabel, true},
      {Attr::TextAlign, TextHAlign::Centre},
      {Attr::TextVAlign, TextVAlign::Bottom},
      {Attr::MarginY, theme::kGap},
      {Attr::TextColor, theme::kTextMuted},
      {Attr::TextColorHover, theme::kText},
      {Attr::TextColorFocused, theme::kAccent},
      {Attr::TextColorHoverFocused, theme::kAccent},
  });
}

constexpr auto kSetupTile = Tile(kImageSetupTile, kImageSetupTileHover, kImageSetupTileFocused);
constexpr auto kExitTile = Tile(kImageExitTile, kImageExitTileHover, kImageExitTileFocused);
constexpr auto kShellTile = Tile(kImageShellTile, kImageShellTileHover, kImageShellTileFocused);
constexpr auto kBootOrderTile = Tile(kImageBootOrderTile, kImageBootOrderTileHover, kImageBootOrderTileFocused);
constexpr auto kBootMenuTile = Tile(kImageBootMenuTile, kImageBootMenuTileHover, kImageBootMenuTileFocused);

constexpr STYLE_ENTRY kStyles[] = {
    {kPage, style::kFullScreen},
    {kBackdrop, style::kFullScreen, {{Attr::Image, kImageBackdrop}}},
    {kButtonRow,
     {},
     {{Attr::X, kLeft},
      {Attr::Y, 105},
      {Attr::Width, kRowWidth},
      {Attr::Height, 508},
      {Attr::ListDirection, Orientation::Horizontal},
      {Attr::ListExtraSize, 100},
      {Attr::ListSpacing, kTileGap}}},
    {kHint, style::kMutedText, {{Attr::X, kLeft}, {Attr::Y, 705}, {Attr::Width, 400}}},
    {kTitle, style::kPageTitle, {{Attr::X, kLeft}, {Attr::Y, 50}, {Attr::Width, kRowWidth}}},
    {kSetupButton, kSetupTile},
    {kExitButton, kExitTile},
    {kShellButton, kShellTile},
    {kBootOrderButton, kBootOrderTile},
    {kBootMenuButton, kBootMenuTile},
};

// An operating system can write the variable too. An index that is no button leaves its place to the table's.
ButtonOrder ReadButtonOrder() {
  const VariableData stored = ReadVariableAlloc(kLayoutName, kLayoutGuid);
  if (stored.size != sizeof(ButtonOrder)) return kTableOrder;
  ButtonOrder order = *ReadAt<ButtonOrder>(stored.Bytes(), 0);
  for (size_t place = 0; place < order.size(); ++place) {
    if (order[place] < kTableOrder.front()) order[place] = kTableOrder[place];
  }
  return std::is_permutation(order.begin(), order.end(), kTableOrder.begin()) ? order : kTableOrder;
}

}  // namespace

void BuildFrontPage() {
  gUnsavedOrder = gOrderAsBuilt = ReadButtonOrder();
  const Ref<ITEM_NODE> page = BuildItemTree(std::span(kItems).first(kTableOrder.front()));
  if (!page) return;
  ITEM_NODE& row = *FindItemNode(page.get(), kButtonRow);
  for (const uint16_t index : gOrderAsBuilt) {
    if (!AppendItemNode(row, MakeItem(kItems[index]))) return;
  }
  ApplyStyleTable(*page, kStyles);
  *gFrontPage = KeepScreen(page, KeyboardRule::Parked);
}

ITEM_NODE* FrontPageRoot() { return *gFrontPage; }

void ShowFrontPage() {
  ITEM_NODE* page = FrontPageRoot();
  if (!page) return LeaveSetup();  // memory was short, and there is nothing else to show
  gScreens->currentPage = page;
  gScreens->focusedItem = page->record.get();
  ShowCurrentPage();
}

void SaveFrontPageLayout() {
  if (gUnsavedOrder) WriteVariable(kLayoutName, kLayoutGuid, kStoredRuntimeVariable, BytesOf(*gUnsavedOrder));
  gUnsavedOrder.reset();
}

void RefreshFixedPages() {
  for (ITEM_NODE* page : {FrontPageRoot(), BootPageRoot(), BootOptionMenuRoot()}) RefreshItemTexts(page);
}
