#include "update/profile_page.h"

#include "base/keyboard.h"
#include "forms/records/form_tables.h"
#include "forms/strings/hii_strings.h"
#include "forms/variables/board_item_control.h"
#include "gui/app/application.h"
#include "gui/app/screen_calls.h"
#include "gui/files/file_systems.h"
#include "lib/firmware_identity.h"
#include "lib/format.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "platform/partners/post_manager.h"
#include "screens/core/item_keys.h"
#include "screens/core/screen_state.h"
#include "screens/core/setup_entry.h"
#include "screens/core/show_page.h"
#include "screens/core/style_table.h"
#include "screens/core/styles.h"
#include "screens/core/widgets.h"
#include "screens/dialogs/confirm_dialog.h"
#include "screens/dialogs/edit_box_dialog.h"
#include "screens/engine_pages/listed_settings.h"
#include "screens/front/change_list.h"
#include "string_ids.h"
#include "update/profile_files.h"

namespace {

enum ProfileKey : ItemKey {
  kRoot = item_keys::kProfilePage.first,
  kBackground = 0xAB801,
  kIntro = 0xAB802,
  kLogo = 0xAB803,
  kTitleGraphic = 0xAB804,
  kBullet = 0xAB805,
  kFlash = 0xAB806,
  kModel = 0xAB807,
  kVersion = 0xAB808,
  kDate = 0xAB809,
  kPathLine = 0xAB80A,
  kDriveTitle = 0xAB80B,
  kFolderTitle = 0xAB80C,
  kDrivePane = 0xAB80D,
  kFolderPane = 0xAB80E,
  kDriveList = 0xAB80F,
  kFolderList = 0xAB810,
  kHelpBox = 0xAB811,
  kHelpIcon = 0xAB812,
  kHelpTitle = 0xAB813,
  kKeyHelp = 0xAB814,
  kButtons = 0xAB815,
  kExit = 0xAB816,
};

constexpr CHAR16 kProfileExtension[] = u".CMO";
constexpr CHAR16 kProfileFilterLower[] = u".cmo";
constexpr CHAR16 kSettingsEnding[] = u"_setting.txt";
constexpr CHAR16 kPageTitle[] = u"KOVA User Profile";
constexpr CHAR16 kCannotCreate[] = u"USB flash drive with NTFS format is not supported.";
constexpr size_t kSavedMessageLength = 100;

// Indexed by the negated result of a load, from 1.
constexpr const CHAR16* kLoadFailures[] = {
    u"KOVA User Profile failed to load the profile. \n(File has been damaged)",
    u"KOVA User Profile failed to load the profile. \n(File is not for this platform)",
    u"KOVA User Profile failed to load the profile. \n(File is not for this CPU family)",
    u"KOVA User Profile failed to load the profile. \n(File is not for this control version)",
};

constexpr uint64_t kLoadProfile = 0;
constexpr uint64_t kSaveProfile = 1;

struct ProfilePage {
  ProfilePath path{};
  WeakRef<ITEM_NODE> root;
};

constinit Global<ProfilePage> gPage;

ITEM_NODE* Part(ProfileKey key) { return FindItemNode(gPage->root.get(), key); }

const CHAR16* PathOfUsbDrive(size_t choice) {
  const FileSystemList& list = *gFileSystems;
  return choice < list.usbMap.size() ? list.names[list.usbMap[choice]].get() : nullptr;
}

PoolPtr<CHAR16> OwnString(EFI_STRING_ID id) { return GetHiiString(kEngineStrings, id); }

void ShowPathLine() {
  SetItemLabel(Part(kPathLine), FormatUnicodeAlloc(u"%s%s", OwnString(STR_PROFILE_FILE_PATH).get(), gPage->path));
}

const ITEM_RECORD* FolderListRecord() {
  const ITEM_NODE* list = Part(kFolderList);
  return list ? list->record.get() : nullptr;
}

// A dialog hands the focus back to the page's first item; the folder list is where the user was.
void RunPageAgain() {
  ShowPage(gPage->root.get(), FolderListRecord());
  CApplication::GetInstance().RunModal();
}

// Lists

std::optional<DirectoryListing> ReadCurrentFolder() {
  return ReadDirectoryEntries(*gFileSystems, gPage->path, kProfileFilterLower, kProfileExtension);
}

ControlValue FolderEntries(const ITEM_RECORD&) {
  OptionList lines;
  const std::optional<DirectoryListing> listing = ReadCurrentFolder();
  if (!listing) return lines;
  for (const DirectoryEntry& entry : listing->entries) {
    if (!lines.entries.Append(DescribeDirectoryEntry(entry))) break;
  }
  return lines;
}

ControlValue DriveNames(const ITEM_RECORD&) {
  OptionList names;
  for (const PoolPtr<CHAR16>& name : gFileSystems->usbNames) {
    if (!names.entries.Append(DuplicateString(name.get()))) break;
  }
  return names;
}

// The drive whose folders the folder list shows, by its place among the USB drives.
ItemData OpenDrive(const ITEM_RECORD&) {
  const std::span<const uint64_t> usbVolumes = gFileSystems->usbMap;
  const auto open = std::find(usbVolumes.begin(), usbVolumes.end(), GetVolumeNumberFromPath(gPage->path));
  return ValueData(static_cast<uint16_t>(open == usbVolumes.end() ? 0 : open - usbVolumes.begin()));
}

void FillProfileFileList() {
  ITEM_NODE* list = Part(kFolderList);
  if (!list) return;
  list->Raise(DirtyLevel::Rebuild);
  if (ITEM_NODE* drives = Part(kDriveList)) drives->Raise(DirtyLevel::Text);
  if (!list->Control()) return;
  ShowPathLine();
  ShowPage(gPage->root.get(), list->record.get());
  FocusItem(list);
}

// Questions

bool AskYesNo(EFI_STRING_ID title, EFI_STRING_ID message) {
  uint8_t answer = kAnswerNo;
  return !EFI_ERROR(ShowMessageIds(title, message, kBoxYesNo, &answer)) && answer == kAnswerYes;
}

void Tell(EFI_STRING_ID message) { RunConfirmDialog({.title = STR_PROFILE_TITLE, .message = message}, kBoxOk); }

void TellSaved(const CHAR16* path) {
  CHAR16 message[kSavedMessageLength + 1];
  FormatUnicode(message, u"BIOS settings saved: %s", path);
  IgnoreStatus(ShowMessageTitleIdText(STR_PROFILE_SAVED, message, kBoxOk),
               "a message that cannot be shown leaves nothing to decide");
}

void TellCannotCreate() {
  uint8_t answer = 0;
  IgnoreStatus(ShowMessageTexts(kPageTitle, kCannotCreate, kBoxOk, &answer),
               "a message that cannot be shown leaves nothing to decide");
}

void LeaveProfilePage() {
  if (AskYesNo(STR_PROFILE_EXIT_QUESTION, STR_PROFILE_EMPTY)) {
    CApplication::GetInstance().EndModal();
  } else {
    RunPageAgain();
  }
}

// Loading

void ReportLoad(int64_t result) {
  if (result == 0) return Tell(STR_PROFILE_LOADED);
  if (result < 0 && result >= -static_cast<int64_t>(std::size(kLoadFailures))) {
    IgnoreStatus(ShowMessageTitleIdText(STR_PROFILE_TITLE, kLoadFailures[-result - 1], kBoxOk),
                 "a message that cannot be shown leaves nothing to decide");
    return;
  }
  Tell(STR_PROFILE_LOAD_UNKNOWN);
}

[[nodiscard]] EFI_STATUS LoadFile(const CHAR16* name) {
  const PoolPtr<CHAR16> path = FormatUnicodeAlloc(u"%s%s", gPage->path, name);
  const OpenFile file = path ? OpenFileByPath(*gFileSystems, path.get(), EFI_FILE_MODE_READ) : nullptr;
  if (!file) return EFI_LOAD_ERROR;
  PoolPtr<uint8_t[]> bytes;
  uint64_t size = ReadWholeFile(*file, bytes);
  if (size == 0 || !gProfileCallback) return Tell(STR_PROFILE_READ_FAILED), EFI_SUCCESS;
  void* buffer = bytes.get();
  ReportLoad(gProfileCallback(kLoadProfile, &size, &buffer));
  return EFI_SUCCESS;
}

void OnProfileDriveSelect(ITEM_RECORD&, void* data) {
  const CHAR16* drive = PathOfUsbDrive(static_cast<size_t>(*static_cast<const int32_t*>(data)));
  if (!drive) return;
  StrCopy(gPage->path, drive);
  FillProfileFileList();
}

void LoadProfileFile(ITEM_RECORD&, void* data) {
  const int32_t index = *static_cast<const int32_t*>(data);
  std::optional<DirectoryListing> listing = ReadCurrentFolder();
  // The folder may have changed since it was shown.
  if (index < 0 || !listing || static_cast<size_t>(index) >= listing->entries.size()) return;
  const DirectoryEntry& entry = listing->entries[index];
  if (StrEqual(entry.name.get(), kParentFolder)) {
    CutLastFolder(gPage->path);
    return FillProfileFileList();
  }
  if (entry.isDirectory) {
    if (EnterFolder(*gFileSystems, gPage->path, entry.name.get())) FillProfileFileList();
    return;
  }
  if (AskYesNo(STR_PROFILE_TITLE, STR_PROFILE_LOAD_QUESTION) && LoadFile(entry.name.get()) == EFI_LOAD_ERROR) return;
  RunPageAgain();
}

void OnDriveCancelled(ITEM_RECORD&, void*) { LeaveProfilePage(); }
void OnExit(ITEM_RECORD&, void*) { LeaveProfilePage(); }

// Saving

// The name that the user typed, when it is one to save under.
bool AskForName(EFI_STRING_ID prompt, CHAR16 (&name)[kProfileNameLength + 1]) {
  name[0] = 0;
  IgnoreStatus(ShowEditBoxDialog(kEngineStrings, STR_PROFILE_TITLE, prompt, name, kProfileNameLength),
               "a dialog that fails leaves the text as it was, and that is what is read");
  name[kProfileNameLength] = 0;
  return name[0] != 0;
}

// Refuses a name that would leave the folder, and a file that cannot be made or written whole.
void SaveAs(const CHAR16* name, const CHAR16* ending, ByteView bytes) {
  if (!IsProfileNameAllowed(name) || bytes.empty()) return Tell(STR_PROFILE_SAVE_FAILED);
  const PoolPtr<CHAR16> path = FormatUnicodeAlloc(u"%s%s%s", gPage->path, name, ending);
  if (!path) return Tell(STR_PROFILE_SAVE_FAILED);
  const bool existed = OpenFileByPath(*gFileSystems, path.get(), EFI_FILE_MODE_READ) != nullptr;
  OpenFile file =
      OpenFileByPath(*gFileSystems, path.get(), EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE);
  if (!file) return TellCannotCreate();
  const bool whole = ReplaceFileContents(*file, bytes);
  // A file that this save made and could not fill would only fail to load later.
  if (!whole && !existed) {
    EFI_FILE_PROTOCOL* unfinished = file.release();
    LogIfFailed(unfinished->Delete(unfinished), u"Delete");
  }
  file.reset();
  whole ? TellSaved(path.get()) : Tell(STR_PROFILE_SAVE_FAILED);
}

constexpr EFI_FORM_ID kUnexportedPages[] = {10075, 10005, 10074, 10039, 10025, 10022, 10023,
                                            10024, 10251, 10267, 10026, 10027, 10480};

bool IsExported(const PageRecord& page) {
  if (!page.handle || page.formId == 0 || page.flags & kPageDynamic) return false;
  if (std::count(std::begin(kUnexportedPages), std::end(kUnexportedPages), page.formId)) return false;
  return FormsetOf(page).guid == kBoardFormsetGuid;
}

// "prompt [value]" of every setting on the board's own pages, as the user can see them now.
ChangeLines SettingLines() {
  ChangeLines lines;
  for (const PageRecord* page : Pages()) {
    if (!IsExported(*page)) continue;
    for (const ControlRecord* control : PageControls(*page)) {
      if (!IsListedSetting(*control)) continue;
      PoolPtr<CHAR16> line = DescribeSetting(*control);
      if (!line || !lines.Append(std::move(line))) return lines;
    }
  }
  return lines;
}

Vector<CHAR16> BuildSettingsText() {
  EFI_TIME now{};
  if (EFI_ERROR(gRT->GetTime(&now, nullptr))) now = {};
  const ChangeLines lines = SettingLines();
  return BuildSettingsTextBuffer(now, lines);
}

void SaveSettingsText() {
  CHAR16 name[kProfileNameLength + 1];
  if (!AskForName(STR_PROFILE_SETTINGS_QUESTION, name)) return;
  const Vector<CHAR16> text = BuildSettingsText();
  if (text.empty()) return;
  SaveAs(name, kSettingsEnding, ViewBytes(text.data(), text.size() * sizeof(CHAR16)));
}

void SaveNewProfile() {
  CHAR16 name[kProfileNameLength + 1];
  if (!AskForName(STR_PROFILE_SAVE_QUESTION, name)) return;
  uint64_t size = 0;
  void* buffer = nullptr;
  if (gProfileCallback) gProfileCallback(kSaveProfile, &size, &buffer);
  // The callback's buffer is the caller's to free.
  const PoolPtr<uint8_t[]> bytes{static_cast<uint8_t*>(buffer)};
  SaveAs(name, kProfileExtension, bytes ? ByteView(bytes.get(), size) : ByteView{});
}

void SaveProfileFile(ITEM_RECORD&, void*) {
  const KeyCodeData key = CApplication::GetInstance().GetKeyRecord();
  if (key.scanCode == SCAN_ESC) return LeaveProfilePage();
  if (key.scanCode != SCAN_F2) return;
  (key.shiftState & kEitherControl) ? SaveSettingsText() : SaveNewProfile();
  FillProfileFileList();
  RunPageAgain();
}

// The page

constexpr ItemKey kLeftOutWithoutLogo[] = {kLogo};

constexpr ITEM_TABLE_ENTRY kItems[] = {
    {kRoot, 0, ItemType::Page, 0, {.key = SaveProfileFile}},
    {kBackground, kRoot, ItemType::Image},
    {kLogo, kRoot, ItemType::Image},
    {kTitleGraphic, kRoot, ItemType::Label, STR_PROFILE_TITLE},
    {kIntro, kRoot, ItemType::Label, STR_PROFILE_INTRO},
    {kBullet, kRoot, ItemType::Image},
    {kFlash, kRoot, ItemType::Label, STR_PROFILE_FLASH},
    {kModel, kRoot, ItemType::Label, STR_PROFILE_MODEL_LINE},
    {kVersion, kRoot, ItemType::Label, STR_PROFILE_VERSION_LINE},
    {kDate, kRoot, ItemType::Label, STR_PROFILE_DATE_LINE},
    {kPathLine, kRoot, ItemType::Label, STR_PROFILE_PATH_LINE},
    {kDriveTitle, kRoot, ItemType::Label, STR_PROFILE_DRIVE},
    {kFolderTitle, kRoot, ItemType::Label, STR_PROFILE_FOLDER},
    {kDrivePane, kRoot, ItemType::Page},
    {kFolderPane, kRoot, ItemType::Page},
    {kDriveList,
     kDrivePane,
     ItemType::ListBox,
     0,
     {.activate = OnProfileDriveSelect, .cancel = OnDriveCancelled, .text = OpenDrive, .value = DriveNames},
     ValueKind::OptionText},
    {kFolderList,
     kFolderPane,
     ItemType::ListBox,
     0,
     {.activate = LoadProfileFile, .cancel = OnDriveCancelled, .value = FolderEntries},
     ValueKind::OptionText},
    {kHelpBox, kRoot, ItemType::Page},
    {kHelpIcon, kHelpBox, ItemType::Image},
    {kHelpTitle, kHelpBox, ItemType::Label, STR_PROFILE_HELP},
    {kKeyHelp, kHelpBox, ItemType::Label, STR_PROFILE_KEY_HELP},
    {kButtons, kRoot, ItemType::Page},
    {kExit, kButtons, ItemType::Button, STR_PROFILE_EXIT, {.activate = OnExit}},
};

constexpr auto kLine = style::kBodyText;

constexpr STYLE_ENTRY kStyles[] = {
    {kRoot, style::kFullScreen},
    {kBackground, style::kFullScreen, {{Attr::FillColor, theme::kBackground}}},
    {kLogo, {}, {{Attr::X, 19}, {Attr::Y, 15}, {Attr::Width, 67}, {Attr::Height, 14}, {Attr::Image, kImageWordmark}}},
    {kTitleGraphic, style::kTitleText, {{Attr::X, 105}, {Attr::Y, 14}, {Attr::Width, 600}}},
    {kIntro, kLine, {{Attr::X, 47}, {Attr::Y, 70}, {Attr::Width, 930}}},
    {kBullet, {}, {{Attr::X, 47}, {Attr::Y, 108}, {Attr::Width, 16}, {Attr::Height, 16}, {Attr::Image, kImageNext}}},
    {kFlash, style::kAccentText, {{Attr::X, 69}, {Attr::Y, 110}, {Attr::Width, 200}}},
    {kModel, kLine, {{Attr::X, 105}, {Attr::Y, 135}, {Attr::Width, 250}}},
    {kVersion, kLine, {{Attr::X, 365}, {Attr::Y, 135}, {Attr::Width, 250}}},
    {kDate, kLine, {{Attr::X, 818}, {Attr::Y, 135}, {Attr::Width, 190}}},
    {kPathLine,
     kLine,
     {{Attr::X, 47}, {Attr::Y, 175}, {Attr::Width, 930}, {Attr::Height, 22}, {Attr::AutoHeight, false}}},
    {kDriveTitle, style::kAccentText, {{Attr::X, 80}, {Attr::Y, 206}, {Attr::Width, 200}}},
    {kFolderTitle, style::kAccentText, {{Attr::X, 315}, {Attr::Y, 206}, {Attr::Width, 200}}},
    {kDrivePane, {}, {{Attr::X, 90}, {Attr::Y, 230}, {Attr::Width, 200}, {Attr::Height, 310}}},
    {kFolderPane, {}, {{Attr::X, 320}, {Attr::Y, 230}, {Attr::Width, 660}, {Attr::Height, 310}}},
    {kDriveList,
     style::kListBox,
     {{Attr::Width, 180}, {Attr::Height, 300}, {Attr::FitRows, false}, {Attr::MarkSelection, true}}},
    {kFolderList,
     style::kListBox,
     {{Attr::Width, 660},
      {Attr::Height, 300},
      {Attr::FitRows, false},
      {Attr::ColumnEnd, kDirectoryEntrySizeEnd},
      {Attr::ColumnStart, kDirectoryEntryNameStart}}},
    {kHelpBox,
     {},
     {{Attr::X, 40}, {Attr::Y, 585}, {Attr::Width, 940}, {Attr::Height, 105}, {Attr::FillColor, theme::kSurface}}},
    {kHelpIcon, {}, {{Attr::X, 10}, {Attr::Y, 8}, {Attr::Width, 26}, {Attr::Height, 26}, {Attr::Image, kImageInfo}}},
    {kHelpTitle, style::kAccentText, {{Attr::X, 44}, {Attr::Y, 10}, {Attr::Width, 200}}},
    {kKeyHelp, style::kSmallText, {{Attr::X, 44}, {Attr::Y, 36}, {Attr::Width, 880}}},
    {kButtons, {}, {{Attr::X, 860}, {Attr::Y, 30}, {Attr::Width, 120}, {Attr::Height, 35}}},
    {kExit, style::kButton, {{Attr::Width, 120}, {Attr::Height, 35}}},
};

Ref<ITEM_NODE> BuildProfilePage() {
  const std::span<const ItemKey> leftOut =
      gBoardItemLeftOut ? std::span(kLeftOutWithoutLogo) : std::span<const ItemKey>{};
  Ref<ITEM_NODE> root = BuildItemTree(RemoveItemTableEntries(kItems, leftOut));
  if (!root) return nullptr;
  ApplyStyleTable(*root, kStyles);
  return root;
}

void ShowFirmwareLines() {
  const FirmwareIdentity running = RunningFirmwareIdentity();
  SetItemLabel(Part(kModel), FormatUnicodeAlloc(u"%s %s", OwnString(STR_PROFILE_MODEL).get(), running.model));
  SetItemLabel(Part(kVersion),
               FormatUnicodeAlloc(u"%s %s%s", OwnString(STR_PROFILE_VERSION).get(), running.version, running.build));
  SetItemLabel(Part(kDate), FormatUnicodeAlloc(u"%s%s", OwnString(STR_PROFILE_DATE).get(), running.date));
}

}  // namespace

Ref<ITEM_NODE> ShowProfilePage() {
  const CHAR16* firstDrive = PathOfUsbDrive(0);
  if (!firstDrive) return nullptr;
  StrCopy(gPage->path, firstDrive);
  Ref<ITEM_NODE> root = BuildProfilePage();
  if (!root) return nullptr;
  gPage->root = root.get();
  ShowPathLine();
  ShowFirmwareLines();
  FillProfileFileList();
  return root;
}

const ITEM_RECORD* ProfilePageFocus() { return FolderListRecord(); }
