#include "engine/post/handshake.h"
#include "forms/strings/hii_strings.h"
#include "forms/variables/board_item_control.h"
#include "gui/app/application.h"
#include "gui/app/screen_calls.h"
#include "gui/controls/graphs/value_bar.h"
#include "gui/files/file_systems.h"
#include "lib/format.h"
#include "lib/services.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "lib/variables.h"
#include "platform/partners/post_manager.h"
#include "screens/core/item_sync.h"
#include "screens/core/screen_state.h"
#include "screens/core/show_page.h"
#include "screens/core/style_table.h"
#include "screens/core/styles.h"
#include "screens/core/widgets.h"
#include "screens/dialogs/confirm_dialog.h"
#include "string_ids.h"
#include "update/flash_from_drive.h"
#include "update/image/capsule_update.h"
#include "update/image/image_flash.h"
#include "update/internet_update.h"
#include "update/net/update_connection.h"
#include "update/update_method_dialog.h"
#include "update/update_utility.h"

namespace {

enum PageKey : ItemKey {
  kBackground = 0xAB801,
  kLogo = 0xAB802,
  kTitleGraphic = 0xAB803,
  kUtilityName = 0xAB804,
  kBullet = 0xAB805,
  kFlash = 0xAB806,
  kModel = 0xAB807,
  kVersion = 0xAB808,
  kDate = 0xAB809,
  kDriveTitle = 0xAB80B,
  kFolderTitle = 0xAB80C,
  kInternetRule = 0xAB80F,
  kStorageHeading = 0xAB810,
  kStorageIcon = 0xAB811,
  kStorageText = 0xAB812,
  kDrivePane = 0xAB813,
  kFolderPane = 0xAB814,
  kFileBullet = 0xAB818,
  kFileTitle = 0xAB819,
  kHelpIcon = 0xAB81E,
  kHelpTitle = 0xAB81F,
  kKeyHelp = 0xAB820,
  kButtons = 0xAB823,
  kExit = 0xAB824,
};

constexpr CHAR16 kFirstVolume[] = u"fs0:\\";
constexpr size_t kVolumePathLength = 100;

struct VxFlashState {
  Ref<ITEM_NODE> root;
  ProfilePath path{};
  bool volumesPresent = false;
  BoardItemControl board{};
  // Where the user was before the utility; null in a boot that starts in it.
  WeakRef<ITEM_NODE> previousPage;
  WeakRef<ITEM_RECORD> previousFocus;
  FlashProgress bar;
};

constinit Global<VxFlashState> gVxFlash;

PoolPtr<CHAR16> OwnString(EFI_STRING_ID id) { return GetHiiString(kEngineStrings, id); }

ITEM_NODE* Part(ItemKey key) { return FindItemNode(gVxFlash->root.get(), key); }

void SyncPart(ITEM_NODE* node) {
  if (!node) return;
  node->Raise(DirtyLevel::Rebuild);
  SyncItemWidgets(node);
}

void ShowPathLine() {
  SetItemTextById(kVxFlashPathLine,
                  FormatUnicodeAlloc(u"%s%s", OwnString(STR_VXFLASH_FILE_PATH).get(), gVxFlash->path));
}

// The board's flags, read as the utility starts. An unreadable variable offers nothing and leaves nothing out.
void ReadBoardFlags() { gVxFlash->board = ReadBoardItemControl().value_or(BoardItemControl{}); }

// Lists

ControlValue DriveNames(const ITEM_RECORD&) {
  OptionList names;
  for (const PoolPtr<CHAR16>& name : gFileSystems->sizedNames) {
    if (!names.entries.Append(DuplicateString(name ? name.get() : u""))) break;
  }
  return names;
}

// The drive whose folders the folder list shows: the number in the path's volume name.
ItemData OpenDrive(const ITEM_RECORD&) {
  return ValueData(static_cast<uint16_t>(std::max(UnicodeToInteger(gVxFlash->path + 2), 0)));
}

ControlValue FolderEntries(const ITEM_RECORD&) {
  OptionList lines;
  const std::optional<DirectoryListing> listing =
      ReadDirectoryEntries(*gFileSystems, gVxFlash->path, kImageFilterLower, kImageFilter);
  if (!listing) return lines;
  for (const DirectoryEntry& entry : listing->entries) {
    if (!lines.entries.Append(DescribeDirectoryEntry(entry))) break;
  }
  return lines;
}

// Any drive may hold an image, not only a USB one.
void OnDriveListEvent(ITEM_RECORD&, void* data) {
  const int32_t index = *static_cast<const int32_t*>(data);
  if (index < 0) return;
  FormatUnicodeN(gVxFlash->path, kVolumePathLength, u"fs%d:\\", index);
  FillFolderList();
}

ItemData FlashBarValue(const ITEM_RECORD&) {
  const FlashProgress& bar = gVxFlash->bar;
  return ValueData(BarValue{.value = bar.done, .scale = bar.total});
}

// Leaving

// ESC that no control of the page took.
void OnVxFlashEscape(ITEM_RECORD&, void*) { LeaveVxFlash(); }

void OnExit(ITEM_RECORD&, void*) { LeaveVxFlash(); }

// The page

constexpr ITEM_TABLE_ENTRY kItems[] = {
    {kVxFlashRoot, 0, ItemType::Page, 0, {.cancel = OnVxFlashEscape}},
    {kBackground, kVxFlashRoot, ItemType::Image},
    {kLogo, kVxFlashRoot, ItemType::Image},
    {kTitleGraphic, kVxFlashRoot, ItemType::Image},
    {kUtilityName, kVxFlashRoot, ItemType::Label, STR_VXFLASH_TITLE},
    {kBullet, kVxFlashRoot, ItemType::Image},
    {kFlash, kVxFlashRoot, ItemType::Label, STR_VXFLASH_FLASH},
    {kModel, kVxFlashRoot, ItemType::Label, STR_VXFLASH_MODEL_LINE},
    {kVersion, kVxFlashRoot, ItemType::Label, STR_VXFLASH_VERSION_LINE},
    {kDate, kVxFlashRoot, ItemType::Label, STR_VXFLASH_DATE_LINE},
    {kVxFlashPathLine, kVxFlashRoot, ItemType::Label, STR_VXFLASH_PATH_LINE},
    {kDriveTitle, kVxFlashRoot, ItemType::Label, STR_VXFLASH_DRIVE},
    {kFolderTitle, kVxFlashRoot, ItemType::Label, STR_VXFLASH_FOLDER},
    {kVxFlashInternetHolder, kVxFlashRoot, ItemType::Page},
    {kVxFlashInternetButton,
     kVxFlashInternetHolder,
     ItemType::Button,
     STR_VXFLASH_INTERNET_STATE,
     {.activate = StartInternetUpdate}},
    {kInternetRule, kVxFlashRoot, ItemType::Separator},
    {kStorageHeading, kVxFlashRoot, ItemType::Page},
    {kStorageIcon, kStorageHeading, ItemType::Image},
    {kStorageText, kStorageHeading, ItemType::Label, STR_VXFLASH_STORAGE_DEVICES},
    {kDrivePane, kVxFlashRoot, ItemType::Page},
    {kFolderPane, kVxFlashRoot, ItemType::Page},
    {kVxFlashDriveList,
     kDrivePane,
     ItemType::ListBox,
     0,
     {.activate = OnDriveListEvent, .cancel = OnVxFlashEscape, .text = OpenDrive, .value = DriveNames},
     ValueKind::OptionText},
    {kVxFlashFolderList,
     kFolderPane,
     ItemType::ListBox,
     0,
     {.activate = OnFolderListSelect, .cancel = OnVxFlashEscape, .value = FolderEntries},
     ValueKind::OptionText},
    {kVxFlashFileBox, kVxFlashRoot, ItemType::Page},
    {kFileBullet, kVxFlashFileBox, ItemType::Image},
    {kFileTitle, kVxFlashFileBox, ItemType::Label, STR_VXFLASH_FILE},
    {kVxFlashNewModel, kVxFlashFileBox, ItemType::Label, STR_VXFLASH_NEW_MODEL},
    {kVxFlashNewVersion, kVxFlashFileBox, ItemType::Label, STR_VXFLASH_NEW_VERSION},
    {kVxFlashNewDate, kVxFlashFileBox, ItemType::Label, STR_VXFLASH_NEW_DATE},
    {kVxFlashHelpBox, kVxFlashRoot, ItemType::Page},
    {kHelpIcon, kVxFlashHelpBox, ItemType::Image},
    {kHelpTitle, kVxFlashHelpBox, ItemType::Label, STR_VXFLASH_HELP},
    {kKeyHelp, kVxFlashHelpBox, ItemType::Label, STR_VXFLASH_KEY_HELP},
    {kVxFlashStateLine, kVxFlashRoot, ItemType::Label, STR_VXFLASH_STATE_LINE},
    {kVxFlashProgressBar, kVxFlashRoot, ItemType::ValueBar, 0, {.text = FlashBarValue}, ValueKind::Int64},
    {kButtons, kVxFlashRoot, ItemType::Page},
    {kExit, kButtons, ItemType::Button, STR_VXFLASH_EXIT, {.activate = OnExit}},
};

constexpr auto kLine = style::kBodyText;
constexpr auto kBox = style::Of({{Attr::FillColor, theme::kSurface}});
constexpr auto kInternetLink = style::Link(kImageNetwork, kImageNetworkLit);
constexpr auto kHelpTitleText = style::Text(15, theme::kAccent);

constexpr STYLE_ENTRY kStyles[] = {
    {kVxFlashRoot, style::kFullScreen},
    {kBackground, style::kFullScreen, {{Attr::FillColor, theme::kBackground}}},
    {kLogo, {}, {{Attr::X, 19}, {Attr::Y, 15}, {Attr::Width, 67}, {Attr::Height, 14}, {Attr::Image, kImageWordmark}}},
    {kTitleGraphic,
     {},
     {{Attr::X, 105}, {Attr::Y, 14}, {Attr::Width, 360}, {Attr::Height, 19}, {Attr::Image, kImageTitleTools}}},
    {kUtilityName, style::kTitleText, {{Attr::X, 47}, {Attr::Y, 70}, {Attr::Width, 600}}},
    {kBullet, {}, {{Attr::X, 47}, {Attr::Y, 108}, {Attr::Width, 17}, {Attr::Height, 17}, {Attr::Image, kImageBullet}}},
    {kFlash, style::kAccentText, {{Attr::X, 69}, {Attr::Y, 110}, {Attr::Width, 200}}},
    {kModel, kLine, {{Attr::X, 105}, {Attr::Y, 135}, {Attr::Width, 290}}},
    {kVersion, kLine, {{Attr::X, 400}, {Attr::Y, 135}, {Attr::Width, 400}}},
    {kDate, kLine, {{Attr::X, 818}, {Attr::Y, 135}, {Attr::Width, 190}}},
    {kVxFlashPathLine,
     kLine,
     {{Attr::X, 47}, {Attr::Y, 175}, {Attr::Width, 930}, {Attr::Height, 22}, {Attr::AutoHeight, false}}},
    {kDriveTitle, style::kAccentText, {{Attr::X, 80}, {Attr::Y, 206}, {Attr::Width, 200}}},
    {kFolderTitle, style::kAccentText, {{Attr::X, 315}, {Attr::Y, 206}, {Attr::Width, 200}}},
    {kVxFlashInternetHolder, {}, {{Attr::X, 90}, {Attr::Y, 230}, {Attr::Width, 230}, {Attr::Height, 24}}},
    {kVxFlashInternetButton, kInternetLink, {{Attr::Width, 230}, {Attr::Height, 24}, {Attr::FaceAutoSize, false}}},
    {kInternetRule, style::kSeparator, {{Attr::X, 90}, {Attr::Y, 260}, {Attr::Width, 180}}},
    {kStorageHeading, {}, {{Attr::X, 90}, {Attr::Y, 265}, {Attr::Width, 230}, {Attr::Height, 20}}},
    {kStorageIcon, {}, {{Attr::Width, 18}, {Attr::Height, 18}, {Attr::Image, kImageUsbDrive}}},
    {kStorageText, style::kMutedText, {{Attr::X, 23}, {Attr::Width, 200}}},
    {kDrivePane, {}, {{Attr::X, 90}, {Attr::Y, 290}, {Attr::Width, 210}, {Attr::Height, 180}}},
    {kFolderPane, {}, {{Attr::X, 320}, {Attr::Y, 230}, {Attr::Width, 660}, {Attr::Height, 240}}},
    {kVxFlashDriveList,
     style::kListBox,
     {{Attr::Width, 210}, {Attr::Height, 180}, {Attr::FitRows, false}, {Attr::MarkSelection, true}}},
    {kVxFlashFolderList,
     style::kListBox,
     {{Attr::Width, 660},
      {Attr::Height, 240},
      {Attr::FitRows, false},
      {Attr::ColumnEnd, kDirectoryEntrySizeEnd},
      {Attr::ColumnStart, kDirectoryEntryNameStart}}},
    {kVxFlashFileBox, kBox, {{Attr::X, 42}, {Attr::Y, 487}, {Attr::Width, 940}, {Attr::Height, 83}}},
    {kFileBullet,
     {},
     {{Attr::X, 10}, {Attr::Y, 10}, {Attr::Width, 17}, {Attr::Height, 17}, {Attr::Image, kImageBullet}}},
    {kFileTitle, style::kAccentText, {{Attr::X, 32}, {Attr::Y, 10}, {Attr::Width, 200}}},
    {kVxFlashNewModel, kLine, {{Attr::X, 63}, {Attr::Y, 38}, {Attr::Width, 290}}},
    {kVxFlashNewVersion, kLine, {{Attr::X, 358}, {Attr::Y, 38}, {Attr::Width, 360}}},
    {kVxFlashNewDate, kLine, {{Attr::X, 728}, {Attr::Y, 38}, {Attr::Width, 200}}},
    {kVxFlashHelpBox, kBox, {{Attr::X, 40}, {Attr::Y, 585}, {Attr::Width, 940}, {Attr::Height, 105}}},
    {kHelpIcon, {}, {{Attr::X, 10}, {Attr::Y, 8}, {Attr::Width, 26}, {Attr::Height, 26}, {Attr::Image, kImageInfo}}},
    {kHelpTitle, kHelpTitleText, {{Attr::X, 44}, {Attr::Y, 12}, {Attr::Width, 200}}},
    {kKeyHelp, style::kSmallText, {{Attr::X, 44}, {Attr::Y, 40}, {Attr::Width, 880}}},
    {kVxFlashStateLine, style::kAccentText, {{Attr::X, 100}, {Attr::Y, 612}, {Attr::Width, 770}}},
    {kVxFlashProgressBar, style::kValueBar, {{Attr::X, 100}, {Attr::Y, 640}, {Attr::Width, 770}, {Attr::Height, 20}}},
    {kButtons, {}, {{Attr::X, 885}, {Attr::Y, 714}, {Attr::Width, 120}, {Attr::Height, 35}}},
    {kExit, style::kButton, {{Attr::Width, 120}, {Attr::Height, 35}, {Attr::FontSize, 16}}},
};

constexpr ItemKey kInternetItems[] = {kVxFlashInternetHolder, kInternetRule};
constexpr ItemKey kLists[] = {kVxFlashDriveList, kVxFlashFolderList};

Ref<ITEM_NODE> BuildVxFlashPage() {
  ItemKey leftOut[std::size(kInternetItems) + 1 + std::size(kLists)];
  size_t count = 0;
  if (!VxFlashOffersInternet()) {
    for (const ItemKey key : kInternetItems) leftOut[count++] = key;
  }
  if (gVxFlash->board.leaveItemOut) leftOut[count++] = kLogo;
  if (!gVxFlash->volumesPresent) {
    for (const ItemKey key : kLists) leftOut[count++] = key;
  }
  Ref<ITEM_NODE> root = BuildScreen(RemoveItemTableEntries(kItems, std::span(leftOut, count)), kStyles);
  if (root && VxFlashOffersInternet())
    SetItemString(FindItemNode(root.get(), kVxFlashInternetButton), STR_VXFLASH_OFFLINE);
  return root;
}

// What the running firmware's checker said of it before it judged anything else.
void ShowRunningFirmwareInfo() {
  const RunningFirmwareFacts& facts = RunningFirmware();
  if (!RunningImageChecker()) return;
  SetItemLabel(Part(kModel), FormatUnicodeAlloc(u"%s %a", OwnString(STR_VXFLASH_MODEL).get(), facts.model));
  SetItemLabel(Part(kVersion),
               FormatUnicodeAlloc(u"%s %a%a", OwnString(STR_VXFLASH_VERSION).get(), facts.version, facts.build));
  SetItemLabel(Part(kDate), FormatUnicodeAlloc(u"%s%a", OwnString(STR_VXFLASH_DATE).get(), facts.date));
}

void FindVolumes() {
  gVxFlash->volumesPresent = true;
  if (EFI_ERROR(InitFileSystemList()) || gFileSystems->volumeCount == 0) {
    IgnoreStatus(FreeFileSystemList(),
                 "the pool takes back only its own blocks; there is nothing to do about one it refuses");
    gVxFlash->volumesPresent = false;
  }
}

// The request to start here is served once. It is written back as it was stored, since a variable cannot change its
// attributes.
void ClearUpdateRequest() {
  uint8_t request = 0;
  uint32_t attributes = EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS;
  UINTN size = sizeof request;
  if (EFI_ERROR(gRT->GetVariable(kEnterUpdateName, &kEnterUpdateGuid, &attributes, &size, &request))) return;
  request = 0;
  // Should this fail, the next boot opens the utility again.
  LogIfFailed(WriteVariable(kEnterUpdateName, kEnterUpdateGuid, attributes, ViewBytes(&request, sizeof request)),
              u"Clearing \"EnterVxUpdate\"");
}

void DropOldPage() {
  if (Ref<ITEM_NODE> old = std::move(gVxFlash->root)) DestroyItemWidgets(*old);
}

}  // namespace

ITEM_NODE* VxFlashPage() { return gVxFlash->root.get(); }
ITEM_NODE* VxFlashItem(VxFlashKey key) { return Part(key); }
ProfilePath& VxFlashPath() { return gVxFlash->path; }
bool VxFlashOffersInternet() { return gVxFlash->board.internetUpdate != 0; }

void SetVxFlashStatusText(VxFlashKey key, EFI_STRING_ID source) { SetItemTextById(key, OwnString(source)); }

void SetItemTextById(VxFlashKey key, PoolPtr<CHAR16> text) {
  ITEM_NODE* node = Part(key);
  SetItemLabel(node, std::move(text));
  SyncPart(node);
}

// The user goes on in the folder list; without a drive, at Exit.
void ShowVxFlashPage() {
  const ITEM_NODE* focus = Part(kVxFlashFolderList);
  if (!focus) focus = Part(kExit);
  ShowPage(gVxFlash->root.get(), focus ? focus->record.get() : nullptr);
}

void FillFolderList() {
  ITEM_NODE* list = Part(kVxFlashFolderList);
  if (!list) return;
  list->Raise(DirtyLevel::Rebuild);
  gVxFlash->root->Raise(DirtyLevel::Rebuild);
  if (!list->Control()) return;
  ShowPathLine();
  ShowPage(gVxFlash->root.get(), list->record.get());
  FocusItem(list);
  SetFlashProgressVisible(kHideFlashProgress);
}

void SetFlashProgressVisible(uint8_t mode) {
  const ITEM_NODE* bar = Part(kVxFlashProgressBar);
  CElement* element = bar ? bar->element.get() : nullptr;
  if (!element) return;
  const bool shown = mode != kHideFlashProgress;
  element->SetVisible(shown);
  shown ? element->BringToFront() : element->SendToBack();
}

void ShowProcessingState() {
  if (!gVxFlash->root) return;
  SetVxFlashStatusText(kVxFlashStateLine, STR_VXFLASH_PROCESSING);
  if (ITEM_NODE* help = Part(kVxFlashHelpBox)) DestroyItemWidgets(*help);
  ShowFlashBarProgress(0, 0);
  SetFlashProgressVisible(0);
  // Painted without reading input: nothing typed now may steer what follows.
  CApplication::GetInstance().RunOutputPass();
}

void EndProcessingState() {
  if (!gVxFlash->root) return;
  SetItemTextById(kVxFlashStateLine, nullptr);
  SetFlashProgressVisible(kHideFlashProgress);
  if (ITEM_NODE* help = Part(kVxFlashHelpBox)) {
    CreateItemWidgets(*help);
    SyncPart(help);
  }
}

void ShowFlashBarProgress(uint32_t done, uint32_t total) {
  gVxFlash->bar = {done, total};
  ITEM_NODE* bar = Part(kVxFlashProgressBar);
  if (!bar) return;
  bar->Raise(DirtyLevel::Value);
  SyncItemWidgets(bar);
}

void LeaveVxFlash() {
  uint8_t answer = kAnswerNo;
  if (EFI_ERROR(ShowMessageIds(STR_VXFLASH_NAME, STR_VXFLASH_LEAVE_QUESTION, kBoxYesNo, &answer)) ||
      answer != kAnswerYes) {
    gScreens->currentPage = gVxFlash->root.get();
    return ShowVxFlashPage();
  }
  // The internet update ends with the utility: its server and the PPPoE concentrator hear of it.
  StopUpdateConnection();
  ITEM_NODE* previous = gVxFlash->previousPage.get();
  // A boot that started in the utility has nowhere else to go.
  if (!previous || CurrentBootMode() == BOOT_IN_RECOVERY_MODE) {
    gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
    for (;;) {
    }
  }
  gScreens->currentPage = previous;
  gScreens->focusedItem = gVxFlash->previousFocus.get();
  ShowPage(previous, gVxFlash->previousFocus.get());
  ClearUpdateMethodChoice();
}

void RunVxFlash() {
  FindVolumes();
  ReadBoardFlags();
  DropOldPage();
  StrCopy(gVxFlash->path, kFirstVolume);
  gVxFlash->root = BuildVxFlashPage();
  if (!gVxFlash->root) return;
  ShowPathLine();
  ShowRunningFirmwareInfo();
  if (gVxFlash->volumesPresent) FillFolderList();

  gVxFlash->previousPage = gScreens->currentPage.get();
  gVxFlash->previousFocus = gScreens->focusedItem.get();
  ShowVxFlashPage();
  SetFlashProgressVisible(kHideFlashProgress);
  gScreens->currentPage = gVxFlash->root.get();

  RunCapsuleUpdateOnBoot();
  const EFI_BOOT_MODE mode = CurrentBootMode();
  if (VxFlashOffersInternet() && mode != BOOT_ON_FLASH_UPDATE && mode != BOOT_IN_RECOVERY_MODE)
    ShowUpdateMethodDialog();
  ClearUpdateRequest();
}

void EnterVxFlashAction() { RunVxFlash(); }
