#include "screens/favourites/favourites_page.h"

#include "forms/ifr/opcode_fields.h"
#include "forms/questions/special_conditions.h"
#include "forms/records/form_tables.h"
#include "forms/strings/hii_strings.h"
#include "gui/controls/buttons/icon_button.h"
#include "gui/controls/containers/group_container.h"
#include "gui/controls/containers/page_container.h"
#include "gui/controls/containers/vertical_list_container.h"
#include "lib/text.h"
#include "screens/core/item_keys.h"
#include "screens/core/item_refresh.h"
#include "screens/core/item_sync.h"
#include "screens/core/screen_state.h"
#include "screens/core/screen_store.h"
#include "screens/core/show_page.h"
#include "screens/core/style_table.h"
#include "screens/core/styles.h"
#include "screens/core/widgets.h"
#include "screens/engine_pages/navigation.h"
#include "screens/engine_pages/page_lookup.h"
#include "screens/events/screen_keys.h"
#include "screens/favourites/favourites.h"
#include "string_ids.h"

namespace {

enum MapKey : ItemKey {
  kRoot = item_keys::kFavourites.first,
  kBackground = 0x9801,
  kTreeTitle = 0x9804,
  kFavouritesTitle = 0x9805,
  kPageColumn = 0x9806,
  kPageButtons = 0x9807,
  kPageButton = 0x9808,
  kTreeArea = 0x9809,
  kPageTree = 0x980A,
  kFavouritesArea = 0x980B,
  kFavouritesList = 0x980C,
  kFavouriteRow = 0x980D,
  kTreeBar = 0x980E,
  kPageUp = 0x9810,
  kPageDown = 0x9811,
  kExpandAll = 0x9812,
  kExpandLabel = 0x9813,
  kCommands = 0x9819,
  kHelp = 0x981A,
  kRestore = 0x981B,
  kDeleteAll = 0x981C,
  kExit = 0x981D,
  kBranch = 0x981E,
  kLeaf = 0x981F,
  kHelpIcon = 0x9820,
};

using theme::kGap;
using theme::kIconSize;

constexpr int32_t kTop = 108;
constexpr int32_t kTitleY = 82;
constexpr int32_t kColumnWidth = 127;
constexpr int32_t kTreeX = 143;
constexpr int32_t kTreeWidth = 469;
constexpr int32_t kTreeHeight = 516;
constexpr int32_t kRightX = 624;
constexpr int32_t kRightWidth = 382;
constexpr int32_t kListHeight = 357;
constexpr int32_t kBarY = 626;
constexpr int32_t kBarButton = 24;
constexpr int32_t kCommandWidth = 126;
constexpr int32_t kLineHeight = 30;
// The list holds whole rows and fills its panel, so that no row is cut (and so hidden) at an edge when it is scrolled
// to either end or a row at a time.
constexpr int32_t kListInset = 4;
constexpr int32_t kFavouriteRowHeight = 29;
constexpr int32_t kFavouriteRowsShown = (kListHeight - 2 * kListInset) / kFavouriteRowHeight;

constexpr auto kLine = style::Join(style::kButton, style::Of({{Attr::Height, kLineHeight},
                                                              {Attr::TextAlign, TextHAlign::Left},
                                                              {Attr::TextX, kGap},
                                                              {Attr::FillColor, theme::kSurface}}));
constexpr auto kNode = style::Of({{Attr::Width, kTreeWidth - 3 * kGap},
                                  {Attr::AutoHeight, true},
                                  {Attr::FontSize, theme::kBodySize},
                                  {Attr::TextColor, theme::kText},
                                  {Attr::TextColorFocused, theme::kAccent},
                                  {Attr::ArrowExpanded, kImageExpanded},
                                  {Attr::ArrowCollapsed, kImageNext},
                                  {Attr::NodeIcon, kImageAdd},
                                  {Attr::NodeIconHover, kImageAddLit}});
constexpr auto kBranchNode = style::Join(kNode, style::Of({{Attr::Expandable, true}}));
// A small button that shows only its icon: muted, white under the pointer, dark on the accent face of the focus.
constexpr auto IconOnlyButton(uint16_t icon, uint16_t hover, uint16_t focused) {
  return style::Join(style::kButton, style::Of({{Attr::Width, kBarButton},
                                                {Attr::Height, kBarButton},
                                                {Attr::Icon, icon},
                                                {Attr::IconHover, hover},
                                                {Attr::IconFocused, focused},
                                                {Attr::IconHoverFocused, focused},
                                                {Attr::IconSize, kIconSize},
                                                {Attr::IconLayout, IconLayout::Left}}));
}
constexpr auto kPageUpButton = IconOnlyButton(kImagePageUp, kImagePageUpHover, kImagePageUpFocused);
constexpr auto kPageDownButton = IconOnlyButton(kImagePageDown, kImagePageDownHover, kImagePageDownFocused);
constexpr auto kExpandAllButton = IconOnlyButton(kImageExpandAll, kImageExpandAllHover, kImageExpandAllFocused);

constexpr STYLE_ENTRY kStyles[] = {
    {kRoot, style::kFullScreen, {{Attr::Navigation, NavigationMode::TabCycles}}},
    {kBackground, style::kFullScreen, {{Attr::FillColor, theme::kBackground}}},
    {kTreeTitle, style::kAccentText, {{Attr::X, 14}, {Attr::Y, kTitleY}, {Attr::Width, 400}}},
    {kFavouritesTitle, style::kAccentText, {{Attr::X, kRightX}, {Attr::Y, kTitleY}, {Attr::Width, kRightWidth}}},
    {kPageColumn, {}, {{Attr::X, 15}, {Attr::Y, kTop}, {Attr::Width, kColumnWidth}, {Attr::Height, 550}}},
    {kPageButtons, {}, {{Attr::Width, kColumnWidth}, {Attr::Height, 550}}},
    {kPageButton, kLine, {{Attr::Width, kColumnWidth - kGap}}},
    {kTreeArea,
     {},
     {{Attr::X, kTreeX},
      {Attr::Y, kTop},
      {Attr::Width, kTreeWidth},
      {Attr::Height, kTreeHeight},
      {Attr::FillColor, theme::kSurface}}},
    {kPageTree, {}, {{Attr::X, 5}, {Attr::Y, 2}, {Attr::Width, kTreeWidth - 10}, {Attr::Height, kTreeHeight - 4}}},
    {kLeaf, kNode},
    {kBranch, kBranchNode},
    {kTreeBar,
     {},
     {{Attr::X, kTreeX},
      {Attr::Y, kBarY},
      {Attr::Width, kTreeWidth},
      {Attr::Height, 31},
      {Attr::LayoutTop, 3},
      {Attr::LayoutColumnGap, kGap},
      {Attr::Grouping, GroupMode::Sideways}}},
    {kPageUp, kPageUpButton},
    {kPageDown, kPageDownButton},
    {kExpandAll, kExpandAllButton},
    // Its words stand level with the middle of the buttons beside it.
    {kExpandLabel,
     style::kMutedText,
     {{Attr::Width, 200},
      {Attr::AutoHeight, false},
      {Attr::Height, kBarButton - 3},
      {Attr::TextVAlign, TextVAlign::Lowered}}},
    {kFavouritesArea,
     {},
     {{Attr::X, kRightX},
      {Attr::Y, kTop},
      {Attr::Width, kRightWidth},
      {Attr::Height, kListHeight},
      {Attr::FillColor, theme::kSurface}}},
    {kFavouritesList,
     {},
     {{Attr::X, kListInset},
      {Attr::Y, kListInset},
      {Attr::Width, kRightWidth - 2 * kListInset},
      {Attr::Height, kFavouriteRowsShown* kFavouriteRowHeight}}},
    {kFavouriteRow,
     kLine,
     {{Attr::Width, kRightWidth - 2 * kListInset - 2 * kGap},
      {Attr::Height, kFavouriteRowHeight},
      {Attr::IndicatorImage, kImageRemove},
      {Attr::IndicatorImageHover, kImageRemoveLit}}},
    {kHelpIcon, {}, {{Attr::X, 623}, {Attr::Y, 515}, {Attr::Width, 26}, {Attr::Height, 26}, {Attr::Image, kImageInfo}}},
    {kHelp, style::kSmallText, {{Attr::X, 657}, {Attr::Y, 516}, {Attr::Width, 349}}},
    {kCommands,
     {},
     {{Attr::X, 623},
      {Attr::Y, 624},
      {Attr::Width, kRightWidth + 2},
      {Attr::Height, 35},
      {Attr::LayoutColumnGap, kGap},
      {Attr::Grouping, GroupMode::Sideways}}},
    {kRestore, style::kButton, {{Attr::Width, kCommandWidth - kGap}}},
    {kDeleteAll, style::kButton, {{Attr::Width, kCommandWidth - kGap}}},
    {kExit, style::kButton, {{Attr::Width, kCommandWidth - kGap}}},
};

StyleTable FavouritesPageStyles() { return kStyles; }

// Pages that a link leads to, but that make no sense without the page that the link stands on.
constexpr EFI_FORM_ID kLeafTargets[] = {kHelperPageKey, 10025, 10022, 10023, 10024, 10039, 10074, 10251, 10027, 10028};

struct MapState {
  WeakRef<ITEM_NODE> root;
  bool expanded = false;
};

constinit Global<MapState> gMap;

ITEM_NODE* Part(MapKey key) { return FindItemNode(gMap->root, key); }

void CloseMap(ITEM_RECORD&, void*) { ShowCurrentPage(); }

ItemData PageTitle(const ITEM_RECORD& record) {
  const PageRecord* page = record.page;
  return page && page->IsPresent() ? TextData(GetHiiString(page->handle, page->title).get()) : ItemData();
}

ItemData ControlPrompt(const ITEM_RECORD& record) {
  const ControlRecord* control = record.control;
  if (!control || !control->handle) return {};
  return TextData(GetHiiString(control->handle, GetPromptStringId(control->opcode)).get());
}

// Rebuilding part of the page while it is shown

void Renew(ITEM_NODE& node) {
  if (!node.parent || !node.parent->element) return;
  CreateItemWidgets(node);
  InitItemWidgets(node);
  gScreens->reregister = true;
  SyncItemWidgets(gMap->root);
  gScreens->reregister = false;
}

// The favourite rows

void OnFavoriteRowEvent(ITEM_RECORD& row, void* data);
void ShowItemHelp(ITEM_RECORD& item, void*);

// The help area's own text, for when it would otherwise tell of a setting that is no longer in the list.
void ShowHowToUse() {
  SetItemString(Part(kHelp), STR_TREE_MAP_HELP);
  SyncItemWidgets(Part(kHelp));
}

constexpr ITEM_TABLE_ENTRY kRowItem = {kFavouriteRow,
                                       kFavouritesList,
                                       ItemType::IconButton,
                                       0,
                                       {.activate = OnFavoriteRowEvent, .focusIn = ShowItemHelp, .text = ControlPrompt},
                                       ValueKind::Text,
                                       RecordKind::FavouriteRow};

void LoadFavoriteRows() {
  ITEM_NODE* list = Part(kFavouritesList);
  if (!list) return;
  DestroyItemWidgets(*list);
  RemoveItemChildren(*list);
  for (ControlRecord* control : FavouriteControls()) {
    ITEM_NODE* row = AppendItemNode(*list, MakeItem(kRowItem));
    if (!row) break;
    row->record->control = control;
  }
  ApplyStyleTable(*list, FavouritesPageStyles());
  Renew(*list);
}

void RemoveFocusedFavorite(ITEM_RECORD& row) {
  ITEM_NODE* list = Part(kFavouritesList);
  ITEM_NODE* node = FindItemNodeByRecord(&row, list);
  if (!list || !node || !row.control || !RemoveFavorite(*row.control)) return;
  const auto& rows = list->children;
  const size_t index =
      std::find_if(rows.begin(), rows.end(), [&](const Ref<ITEM_NODE>& each) { return each.get() == node; }) -
      rows.begin();
  RemoveItemNode(*list, *node);
  // The row that took its place, or else the one before it; rows of hidden settings are passed over. The row that
  // takes the focus tells of itself in the help area.
  for (size_t i = index; i < rows.size(); ++i) {
    if (FocusItem(rows[i].get())) return;
  }
  for (size_t i = index; i > 0; --i) {
    if (FocusItem(rows[i - 1].get())) return;
  }
  FocusItem(Part(kExit));
  ShowHowToUse();
}

// The focus goes to the setting on its page, in advanced mode.
void JumpToFavourite(const ITEM_RECORD& row) {
  const ControlRecord* control = row.control;
  if (!control) return;
  gRequestedRow = RowRequest{control->pageId, ControlIdentity::Of(*control)};
  OpenEnginePageByKey(control->pageId);
}

// F4 opens the setting; Delete, or a click on the mark at the row's end, removes it.
void OnFavoriteRowEvent(ITEM_RECORD& row, void* data) {
  const auto action = data ? *static_cast<const IconButtonAction*>(data) : IconButtonAction::Open;
  action == IconButtonAction::Open ? JumpToFavourite(row) : RemoveFocusedFavorite(row);
}

// The trees of the setup pages

void OnTreeMapItemEvent(ITEM_RECORD& item, void*) {
  if (!item.control || !AddFavorite(*item.control)) return;
  LoadFavoriteRows();
  if (ITEM_NODE* list = Part(kFavouritesList); list && list->element) {
    if (CControl* control = list->Control()) control->OnKey(kActionShowLastItem);
  }
}

void ShowItemHelp(ITEM_RECORD& item, void*) {
  const ControlRecord* control = item.control;
  const EFI_STRING_ID id = control && control->handle ? GetHelpStringId(control->opcode) : kNoString;
  PoolPtr<CHAR16> help = id == kNoString || id == 0 ? nullptr : GetHiiString(control->handle, id);
  SetItemLabel(Part(kHelp), help ? std::move(help) : DuplicateString(u""));
  SyncItemWidgets(Part(kHelp));
}

constexpr ITEM_TABLE_ENTRY kTreeItem = {
    kLeaf,
    kPageTree,
    ItemType::TreeNode,
    0,
    {.activate = OnTreeMapItemEvent, .rowFocus = ShowItemHelp, .text = ControlPrompt},
    ValueKind::Text};

bool IsLeafTarget(const PageRecord& page) {
  return page.formId == 0 ||
         std::find(std::begin(kLeafTargets), std::end(kLeafTargets), page.formId) != std::end(kLeafTargets);
}

bool IsInTree(const ControlRecord& control) {
  using enum ControlType;
  if (GetConditionCompareValue(control) == kTemplateCompareValue || !control.opcode) return false;
  if (control.type == Subtitle || control.type == EngineEntry || control.type == Text) return false;
  return control.IsCheck() || control.type == Rule ? false : GetPromptStringId(control.opcode) != 0;
}

// A page that is open on the path already is not opened again, so that two pages that link to each other end.
void BuildTreeMapItems(ITEM_NODE& parent, const PageRecord& page, Vector<uint16_t>& path) {
  if (!path.Append(page.pageId)) return;
  for (ControlRecord* control : PageControls(page)) {
    if (!IsInTree(*control)) continue;
    ITEM_NODE* item = AppendItemNode(parent, MakeItem(kTreeItem));
    if (!item) break;
    item->record->control = control;
    if (control->type != ControlType::Reference) continue;
    item->key = kBranch;
    const PageRecord* target = control->targetPageId != page.pageId ? FindPage(control->targetPageId) : nullptr;
    if (target && target->IsPresent() && !IsLeafTarget(*target) && !path.Contains(target->pageId)) {
      BuildTreeMapItems(*item, *target, path);
    }
  }
  path.RemoveAt(path.size() - 1);
}

bool IsMapPage(const PageRecord& page) {
  return page.IsPresent() && FormsetOf(page).guid == kBoardFormsetGuid && page.formId != kHelperPageKey &&
         page.formId != kFavouritesPageKey && page.formId != kTopPageKey && IsTopLevelPage(page) &&
         !(page.flags & kPageNotATab);
}

ITEM_NODE* FindTreeMapPage(const PageRecord& page) {
  ITEM_NODE* area = Part(kTreeArea);
  if (!area) return nullptr;
  for (const Ref<ITEM_NODE>& tree : area->children) {
    if (tree->record->page == &page) return tree.get();
  }
  return nullptr;
}

// A page's tree is made the first time the page is shown, and kept. Null for a page that the map leaves out.
ITEM_NODE* BuildTreeMapPages(PageRecord& page) {
  ITEM_NODE* area = Part(kTreeArea);
  if (!area || !IsMapPage(page)) return nullptr;
  ITEM_NODE* tree = AppendItemNode(*area, MakeItem({kPageTree, kTreeArea, ItemType::VerticalList}));
  if (!tree) return nullptr;
  tree->record->page = &page;
  Vector<uint16_t> path;
  BuildTreeMapItems(*tree, page, path);
  ApplyStyleTable(*tree, FavouritesPageStyles());
  return tree;
}

ITEM_NODE* FindShownTreeMapPage() {
  ITEM_NODE* area = Part(kTreeArea);
  if (!area) return nullptr;
  for (const Ref<ITEM_NODE>& tree : area->children) {
    if (tree->element && tree->element->IsVisible()) return tree.get();
  }
  return nullptr;
}

void ShowTreeMapPage(PageRecord* page) {
  if (!page) return;
  ITEM_NODE* tree = FindTreeMapPage(*page);
  if (!tree) tree = BuildTreeMapPages(*page);
  if (!tree) return;
  if (ITEM_NODE* area = Part(kTreeArea)) {
    for (const Ref<ITEM_NODE>& each : area->children) {
      if (each->element) each->element->SetVisible(false);
    }
  }
  if (!tree->element) Renew(*tree);
  if (!tree->element) return;
  tree->element->SetVisible(true);
  tree->element->BringToFront();
  if (gMap->expanded) tree->element->NotifySubtree(Notification::Expand);
  FocusItem(tree);
}

void OnTreeMapPageButton(ITEM_RECORD& button, void*) { ShowTreeMapPage(button.page); }

// The focus is on the button, so the tree's list turns the page as the key would: it scrolls, and focuses a row then in
// view.
void TurnTreePage(ActionCode action) {
  const ITEM_NODE* tree = FindShownTreeMapPage();
  if (CControl* list = tree ? tree->Control() : nullptr) list->OnKey(action);
}

void OnTreeMapPageUp(ITEM_RECORD&, void*) { TurnTreePage(ACTION_PAGE_UP); }
void OnTreeMapPageDown(ITEM_RECORD&, void*) { TurnTreePage(ACTION_PAGE_DOWN); }

void ToggleTreeMapExpand(ITEM_RECORD&, void*) {
  const ITEM_NODE* tree = FindShownTreeMapPage();
  if (!tree) return;
  gMap->expanded = !gMap->expanded;
  tree->element->NotifySubtree(gMap->expanded ? Notification::Expand : Notification::Collapse);
  static_cast<CListContainer*>(tree->Control())->ShowStart();  // a page tree is a vertical list
  SetItemString(Part(kExpandLabel), gMap->expanded ? STR_TREE_MAP_COLLAPSE : STR_TREE_MAP_EXPAND);
  const bool open = gMap->expanded;
  const ATTRIBUTE_RECORD icons[] = {
      {Attr::Icon, open ? kImageCollapseAll : kImageExpandAll},
      {Attr::IconHover, open ? kImageCollapseAllHover : kImageExpandAllHover},
      {Attr::IconFocused, open ? kImageCollapseAllFocused : kImageExpandAllFocused},
      {Attr::IconHoverFocused, open ? kImageCollapseAllFocused : kImageExpandAllFocused},
  };
  const ITEM_NODE* button = Part(kExpandAll);
  if (CControl* control = button ? button->Control() : nullptr) control->ApplyAttributes(icons);
  SyncItemWidgets(Part(kTreeBar));
}

void OnRestore(ITEM_RECORD&, void*) {
  RestoreDefaultFavorites();
  LoadFavoriteRows();
  FocusItem(Part(kRestore));
  ShowHowToUse();
}

void OnDeleteAll(ITEM_RECORD&, void*) {
  DeleteAllFavorites();
  LoadFavoriteRows();
  FocusItem(Part(kDeleteAll));
  ShowHowToUse();
}

constexpr ItemBehaviour kCloses = {.cancel = CloseMap};

constexpr ITEM_TABLE_ENTRY kItems[] = {
    {kRoot, 0, ItemType::Page, 0, kCloses},
    {kBackground, kRoot, ItemType::Image},
    {kTreeTitle, kRoot, ItemType::Label, STR_TREE_MAP_TITLE},
    {kFavouritesTitle, kRoot, ItemType::Label, STR_FAVOURITES_TITLE},
    {kPageColumn, kRoot, ItemType::Page},
    {kPageButtons, kPageColumn, ItemType::VerticalList},
    {kTreeArea, kRoot, ItemType::Page},
    {kTreeBar, kRoot, ItemType::Group},
    {kPageUp, kTreeBar, ItemType::Button, 0, {.activate = OnTreeMapPageUp}},
    {kPageDown, kTreeBar, ItemType::Button, 0, {.activate = OnTreeMapPageDown}},
    {kExpandAll, kTreeBar, ItemType::Button, 0, {.activate = ToggleTreeMapExpand}},
    {kExpandLabel, kTreeBar, ItemType::Label, STR_TREE_MAP_EXPAND},
    {kFavouritesArea, kRoot, ItemType::Page},
    {kFavouritesList, kFavouritesArea, ItemType::VerticalList},
    {kHelpIcon, kRoot, ItemType::Image},
    {kHelp, kRoot, ItemType::Label, STR_TREE_MAP_HELP},
    {kCommands, kRoot, ItemType::Group},
    {kRestore, kCommands, ItemType::Button, STR_FAVOURITES_RESTORE, {.activate = OnRestore}},
    {kDeleteAll, kCommands, ItemType::Button, STR_FAVOURITES_DELETE_ALL, {.activate = OnDeleteAll}},
    {kExit, kCommands, ItemType::Button, STR_EXIT_ESC, {.activate = CloseMap}},
};

constexpr ITEM_TABLE_ENTRY kPageButtonItem = {
    kPageButton,    kPageButtons, ItemType::Button, 0, {.activate = OnTreeMapPageButton, .text = PageTitle},
    ValueKind::Text};

void BuildFavoritesPage() {
  const Ref<ITEM_NODE> root = BuildItemTree(kItems);
  if (!root) return;
  ITEM_NODE* buttons = FindItemNode(root.get(), kPageButtons);
  for (PageRecord* page : Pages()) {
    if (!IsMapPage(*page)) continue;
    ITEM_NODE* button = AppendItemNode(*buttons, MakeItem(kPageButtonItem));
    if (!button) break;
    button->record->page = page;
  }
  ApplyStyleTable(*root, FavouritesPageStyles());
  gMap->root = KeepScreen(root);
  gMap->expanded = false;
  LoadFavoriteRows();
}

void OpenFavouritesPage() {
  if (!gMap->root) BuildFavoritesPage();
  if (!gMap->root) return;
  LoadFavoriteRows();
  RefreshItemTexts(gMap->root);
  ShowPage(gMap->root);
  ShowTreeMapPage(FindPageByKey(kStartPageKey));
}

}  // namespace

ITEM_NODE* FavouritesPageRoot() { return gMap->root; }

void OnFavoritesKey() {
  if (gScreens->pageOnScreen && gScreens->pageOnScreen.get() == gScreens->advancedFrame.get()) OpenFavouritesPage();
}

void OnFavoritesButton(ITEM_RECORD&, void*) { OpenFavouritesPage(); }
