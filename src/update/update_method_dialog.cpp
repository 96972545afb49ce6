#include "update/update_method_dialog.h"

#include "screens/core/item_keys.h"
#include "screens/core/screen_state.h"
#include "screens/core/show_page.h"
#include "screens/core/styles.h"
#include "screens/dialogs/dialog_frame.h"
#include "string_ids.h"
#include "update/internet_update.h"
#include "update/update_utility.h"

namespace {

enum MethodKey : ItemKey {
  kQuestion = item_keys::kUpdateMethodDialog.first,
  kRule = 0xAB82B,
  kMethods = 0xAB82C,
  kStorage = 0xAB82D,
  kDivider = 0xAB82E,
  kInternet = 0xAB82F,
};

// The first press of a method button chooses it; a second press, or Next, acts.
enum class Choice : uint8_t { None = 0, Storage = 1, Internet = 2 };

constinit Choice gChoice = Choice::None;

void UseStorage() {
  DismissDialog();
  gScreens->currentPage = VxFlashPage();
  const ITEM_NODE* drives = VxFlashItem(kVxFlashDriveList);
  if (!drives) return ShowVxFlashPage();
  ShowPage(VxFlashPage(), drives->record.get());
}

void ChooseStorageUpdate(ITEM_RECORD&, void*) {
  if (gChoice != Choice::Storage) {
    gChoice = Choice::Storage;
    return;
  }
  gChoice = Choice::None;
  UseStorage();
}

void ChooseInternetUpdate(ITEM_RECORD& record, void* data) {
  if (gChoice != Choice::Internet) {
    gChoice = Choice::Internet;
    return;
  }
  if (!EnableNetworkForUpdate()) return;
  gChoice = Choice::None;
  StartInternetUpdate(record, data);
}

void OnUpdateMethodOk(ITEM_RECORD& record, void* data) {
  if (gChoice == Choice::Storage) return ChooseStorageUpdate(record, data);
  if (gChoice == Choice::Internet) return ChooseInternetUpdate(record, data);
}

void OnCancel(ITEM_RECORD&, void*) {
  gChoice = Choice::None;
  UseStorage();
}

constexpr ITEM_TABLE_ENTRY kBody[] = {
    {kQuestion, kDialogRoot, ItemType::Label, STR_VXFLASH_METHOD_QUESTION},
    {kRule, kDialogRoot, ItemType::Separator},
    {kMethods, kDialogRoot, ItemType::Page},
    {kStorage, kMethods, ItemType::Button, STR_VXFLASH_VIA_STORAGE, {.activate = ChooseStorageUpdate}},
    {kDivider, kMethods, ItemType::Image},
    {kInternet, kMethods, ItemType::Button, STR_VXFLASH_VIA_INTERNET, {.activate = ChooseInternetUpdate}},
};

// The focused button is filled with the accent, so its icon is drawn in the colour of text on it.
constexpr auto MethodButton(uint16_t icon, uint16_t litIcon, uint16_t onAccent) {
  return style::Join(style::kButton, style::Of({{Attr::IconLayout, IconLayout::Above},
                                                {Attr::IconSize, 32},
                                                {Attr::Icon, icon},
                                                {Attr::IconHover, litIcon},
                                                {Attr::IconFocused, onAccent},
                                                {Attr::IconHoverFocused, onAccent},
                                                {Attr::IconDisabled, icon},
                                                {Attr::TextVAlign, TextVAlign::Top},  // the spare height below
                                                {Attr::FontSize, 13}}));
}

constexpr auto kStorageButton = MethodButton(kImageUsbDrive, kImageUsbDriveLit, kImageUsbDriveOnAccent);
constexpr auto kInternetButton = MethodButton(kImageNetwork, kImageNetworkLit, kImageNetworkOnAccent);

constexpr STYLE_ENTRY kStyles[] = {
    {kQuestion, style::kBodyText, {{Attr::Y, 6}, {Attr::Width, kDialogBodyWidth}}},
    {kRule, style::kSeparator, {{Attr::Y, 40}, {Attr::Width, kDialogBodyWidth}}},
    {kMethods, {}, {{Attr::Y, 70}, {Attr::Width, kDialogBodyWidth}, {Attr::Height, 130}}},
    {kStorage, kStorageButton, {{Attr::X, 40}, {Attr::Width, 200}, {Attr::Height, 90}}},
    {kDivider,
     {},
     {{Attr::X, 281}, {Attr::Y, 5}, {Attr::Width, 2}, {Attr::Height, 80}, {Attr::FillColor, theme::kLine}}},
    {kInternet, kInternetButton, {{Attr::X, 325}, {Attr::Width, 200}, {Attr::Height, 90}}},
};

constexpr ItemKey kInternetItems[] = {kDivider, kInternet};

}  // namespace

void ShowUpdateMethodDialog() {
  Ref<ITEM_NODE> dialog = BuildDialog({.title = STR_VXFLASH_METHOD_TITLE,
                                       .body = kBody,
                                       .styles = kStyles,
                                       .ok = {STR_VXFLASH_NEXT, OnUpdateMethodOk},
                                       .on = {.cancel = OnCancel}});
  if (!dialog) return;
  if (!VxFlashOffersInternet()) {
    for (const ItemKey key : kInternetItems) {
      if (ITEM_NODE* node = FindItemNode(dialog.get(), key)) RemoveItemNode(*node->parent, *node);
    }
  }
  ShowDialog(std::move(dialog), kStorage);
}

void ClearUpdateMethodChoice() { gChoice = Choice::None; }
