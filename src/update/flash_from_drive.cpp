#include "update/flash_from_drive.h"

#include "board/info/vendor_variables.h"
#include "forms/strings/hii_strings.h"
#include "gui/app/application.h"
#include "gui/app/screen_calls.h"
#include "gui/files/file_systems.h"
#include "lib/format.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "lib/variables.h"
#include "platform/partners/post_manager.h"
#include "platform/protocol.h"
#include "screens/core/item_sync.h"
#include "screens/dialogs/confirm_dialog.h"
#include "string_ids.h"
#include "update/image/image_flash.h"
#include "update/image/update_reset.h"
#include "update/net/update_connection.h"
#include "update/update_utility.h"

namespace {

constexpr CHAR16 kNotProper[] = u"Selected file is not a proper BIOS!";
constexpr CHAR16 kFlashFailed[] = u"BIOS update failed!";
constexpr size_t kQuestionLength = 100;

// "Setup" bytes by which the board tells that drive encryption may hold the key in the TPM.
constexpr size_t kStoredEncryptionByte = 13;
constexpr size_t kCurrentEncryptionByte = 18;

// What the installed checker says of the image that it validated last. The information block is packed, so its
// pointers are copied out before they are formatted.
struct ImageTexts {
  const char* model;
  const char* version;
  const char* build;
  const char* date;
};

std::optional<ImageTexts> InstalledCheckerTexts() {
  const ImageCheckerProtocol* checker = LocateProtocol<ImageCheckerProtocol>();
  const ImageCheckerInfo* info = checker ? checker->info : nullptr;
  if (!info) return std::nullopt;
  return ImageTexts{info->modelText, info->versionText, info->buildText, info->dateText};
}

PoolPtr<CHAR16> OwnString(EFI_STRING_ID id) { return GetHiiString(kEngineStrings, id); }

bool AskYesNo(EFI_STRING_ID title, EFI_STRING_ID message) {
  uint8_t answer = kAnswerNo;
  return !EFI_ERROR(ShowMessageIds(title, message, kBoxYesNo, &answer)) && answer == kAnswerYes;
}

void Tell(EFI_STRING_ID message) { RunConfirmDialog({.title = STR_VXFLASH_NAME, .message = message}, kBoxOk); }

void TellText(const CHAR16* message) {
  IgnoreStatus(ShowMessageTitleIdText(STR_VXFLASH_NAME, message, kBoxOk),
               "a message that cannot be shown leaves nothing to decide");
}

// Painted without reading input: nothing typed now may steer what follows.
void PaintPage() {
  ShowVxFlashPage();
  CApplication::GetInstance().RunOutputPass();
}

// Drive encryption that was set up with the TPM, and that the settings now switch off, locks the disk after the update.
bool NeedsEncryptionNotice() {
  VendorSetupProtocol* door = FindVendorSetup();
  if (!door) return false;
  const MutableBytes current = LiveSetupVariable(*door, u"Setup", kSetupVariableGuid);
  const auto stored = ReadVariableAs<SetupVariable>(u"Setup", kSetupVariableGuid);
  if (current.size() <= kCurrentEncryptionByte || current[kCurrentEncryptionByte] != 0) return false;
  return stored && BytesOf(*stored)[kStoredEncryptionByte] == 1;
}

// The name that the image's own facts give it, in place of the name of the file that was chosen.
void ShowFlashedName() {
  const std::optional<ImageTexts> image = InstalledCheckerTexts();
  if (!image) return;
  SetItemTextById(kVxFlashPathLine, FormatUnicodeAlloc(u"%s%s%a-KOVA-%a%a.CAP", OwnString(STR_VXFLASH_FILE_PATH).get(),
                                                       VxFlashPath(), image->model, image->version, image->build));
}

// An internet connection that the user left up in the utility ends before the reset, as after a download.
void EndUpdateConnection() { StopUpdateConnection(); }

void Flash(const PoolPtr<uint8_t[]>& image, uint64_t size) {
  PaintPage();
  ShowFlashedName();
  FlashCheckedImage(image.get(), size, EndUpdateConnection);
  EndProcessingState();
  PaintPage();
}

// Reads, checks, asks and flashes. What the image brought along is gone again unless the machine resets.
void UpdateFromFile(const CHAR16* name) {
  if (NeedsEncryptionNotice() && !AskYesNo(STR_VXFLASH_NOTICE_TITLE, STR_VXFLASH_BITLOCKER_NOTICE)) return;
  if (!AskYesNo(STR_VXFLASH_NAME, STR_VXFLASH_READ_QUESTION)) return;
  const PoolPtr<CHAR16> path = FormatUnicodeAlloc(u"%s%s", VxFlashPath(), name);
  OpenFile file = path ? OpenFileByPath(*gFileSystems, path.get(), EFI_FILE_MODE_READ) : nullptr;
  if (!file) return;
  PoolPtr<uint8_t[]> image;
  const uint64_t size = ReadWholeFile(*file, image);
  file.reset();
  if (size == 0) return Tell(STR_VXFLASH_READ_FAILED);
  if (CheckAndAsk(image.get(), size, nullptr)) Flash(image, size);
}

}  // namespace

bool CheckAndAsk(const uint8_t* image, uint64_t size, const CHAR16* preface) {
  const EFI_STATUS checked = CheckNewFirmwareImage(image, size);
  StatusCodeDebugPrint(u"Firmware update: image check %r\n", checked);
  if (checked == EFI_SECURITY_VIOLATION) return TellText(kNotProper), false;
  if (EFI_ERROR(checked)) return Tell(STR_VXFLASH_NOT_UEFI), false;
  ShowNewImageInfo();
  const std::optional<ImageTexts> texts = InstalledCheckerTexts();
  CHAR16 question[kQuestionLength + 1] = {};
  if (texts) {
    FormatUnicodeN(question, kQuestionLength, u"%s%sBIOS information:\n  Model: %a\n  Ver. %a%a\n  Date: %a",
                   preface ? preface : u"", preface ? u"\n" : u"", texts->model, texts->version, texts->build,
                   texts->date);
  }
  uint8_t answer = kAnswerNo;
  if (texts && !EFI_ERROR(ShowMessageTitleIdText(STR_VXFLASH_UPDATE_QUESTION, question, kBoxYesNo, &answer)) &&
      answer == kAnswerYes) {
    return true;
  }
  RestoreRunningImageChecker();
  return false;
}

void FlashCheckedImage(const uint8_t* image, uint64_t size, void (*beforeReset)()) {
  CHAR16 message[kFlashMessageLength + 1] = {};
  if (!EFI_ERROR(FlashFirmwareImage(image, size, message))) {
    if (beforeReset) beforeReset();
    return ResetAfterFirmwareUpdate();
  }
  RestoreRunningImageChecker();
  uint8_t answer = 0;
  IgnoreStatus(ShowMessageTexts(kFlashFailed, message, kBoxOk, &answer),
               "a message that cannot be shown leaves nothing to decide");
}

void ShowNewImageInfo() {
  const std::optional<ImageTexts> image = InstalledCheckerTexts();
  if (!image) return;
  SetItemLabel(VxFlashItem(kVxFlashNewModel),
               FormatUnicodeAlloc(u"%s%a", OwnString(STR_VXFLASH_MODEL).get(), image->model));
  SetItemLabel(VxFlashItem(kVxFlashNewVersion),
               FormatUnicodeAlloc(u"%s%a%a", OwnString(STR_VXFLASH_VERSION).get(), image->version, image->build));
  SetItemLabel(VxFlashItem(kVxFlashNewDate),
               FormatUnicodeAlloc(u"%s%a", OwnString(STR_VXFLASH_DATE).get(), image->date));
  if (ITEM_NODE* box = VxFlashItem(kVxFlashFileBox)) {
    box->Raise(DirtyLevel::Rebuild);
    SyncItemWidgets(box);
  }
}

void OnFolderListSelect(ITEM_RECORD&, void* data) {
  if (gFileSystems->volumeCount == 0) LogIfFailed(InitFileSystemList(), u"InitFileSystemList");
  const int32_t index = *static_cast<const int32_t*>(data);
  const std::optional<DirectoryListing> listing =
      ReadDirectoryEntries(*gFileSystems, VxFlashPath(), kImageFilterLower, kImageFilter);
  // The folder may have changed since it was shown.
  if (index < 0 || !listing || static_cast<size_t>(index) >= listing->entries.size()) return;
  const DirectoryEntry& entry = listing->entries[index];
  if (StrEqual(entry.name.get(), kParentFolder)) {
    CutLastFolder(VxFlashPath());
    return FillFolderList();
  }
  if (entry.isDirectory) {
    if (EnterFolder(*gFileSystems, VxFlashPath(), entry.name.get())) FillFolderList();
    return;
  }
  // The dialogs end on the page's first item; the user goes on in the folder list.
  UpdateFromFile(entry.name.get());
  ShowVxFlashPage();
}
