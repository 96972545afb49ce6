// F12: a picture of the screen as it is, also under a dialog, saved to the USB drive that the user picks.
#include "forms/strings/hii_strings.h"
#include "gui/controls/choices/list_selection.h"
#include "gui/display/compositor.h"
#include "gui/files/file_systems.h"
#include "lib/format.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "platform/partners/post_manager.h"
#include "platform/scope_exit.h"
#include "screens/core/screen_state.h"
#include "screens/core/screen_store.h"
#include "screens/core/show_page.h"
#include "screens/core/styles.h"
#include "screens/dialogs/confirm_dialog.h"
#include "screens/dialogs/dialog_frame.h"
#include "screens/events/screen_keys.h"
#include "screens/screenshot/bmp_file.h"
#include "string_ids.h"

namespace {

constexpr ItemKey kUsbDrives = 0xA011;

// Where the picture was taken, to go back there.
struct Origin {
  WeakRef<ITEM_NODE> page;
  WeakRef<ITEM_RECORD> focus;
  bool modal = false;  // a dialog below waits for an answer, and takes no function keys
};

struct Screenshot {
  gfx::Bitmap capture;  // until the next F12
  Origin origin;
  WeakRef<ITEM_NODE> driveDialog;
  bool inProgress = false;
};

constinit Global<Screenshot> gScreenshot;

// The current page remembers its own; in a dialog the focus is wherever the controls say.
ITEM_RECORD* FocusedItemOn(ITEM_NODE* page) {
  if (!page || page == gScreens->currentPage) return gScreens->focusedItem;
  ITEM_RECORD* focused = nullptr;
  ForEachItem(*page, [&](const ITEM_NODE& node) {
    if (node.Control() && node.Control()->IsFocused()) focused = node.record.get();
  });
  return focused;
}

// A message box takes the place of a dialog that waits for nothing; holding it lets it come back afterwards.
Ref<ITEM_NODE> HoldShownDialog(const Origin& origin) {
  return Ref<ITEM_NODE>(origin.page && origin.page.get() == ShownDialog() ? origin.page.get() : nullptr);
}

void ReturnTo(const Origin& origin, const Ref<ITEM_NODE>& heldDialog = nullptr) {
  gModalDialogActive = origin.modal;
  if (heldDialog && heldDialog.get() != ShownDialog()) {
    const ITEM_NODE* focused = FindItemNodeByRecord(origin.focus, heldDialog.get());
    return ShowDialog(heldDialog, focused ? focused->key : 0);
  }
  origin.page ? ShowPage(origin.page, origin.focus) : ShowPageBehindDialog();
}

// Without memory the capture stays empty, which a save reports.
void Capture() {
  const gfx::Bitmap& screen = CCompositor::GetInstance().GetScreenBitmap();
  gfx::Bitmap& capture = gScreenshot->capture;
  capture.Reset();
  if (screen.IsEmpty() || !capture.Allocate(screen.Width(), screen.Height())) return;
  std::copy(screen.Pixels().begin(), screen.Pixels().end(), capture.Pixels().begin());
}

// Takes the drive dialog away, and gives what lay below it.
Origin TakeDriveDialog() {
  DropScreen(std::exchange(gScreenshot->driveDialog, nullptr));
  return gScreenshot->origin;
}

void CloseUsbDriveDialog(ITEM_RECORD&, void*) { ReturnTo(TakeDriveDialog()); }

ControlValue UsbDriveNames(const ITEM_RECORD&) {
  OptionList names;
  for (const PoolPtr<CHAR16>& name : gFileSystems->usbSizedNames) {
    if (!names.entries.Append(DuplicateString(name.get()))) break;
  }
  return names;
}

PoolPtr<CHAR16> OwnString(EFI_STRING_ID id) { return GetHiiString(kEngineStrings, id); }

// A file that is not whole is no picture.
[[nodiscard]] EFI_STATUS SaveCapture(const CHAR16* path) {
  OpenFile file = OpenFileByPath(*gFileSystems, path, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE);
  if (!file) return EFI_NOT_FOUND;
  const EFI_STATUS status = WriteBmpFile(*file, gScreenshot->capture);
  if (EFI_ERROR(status)) {
    EFI_FILE_PROTOCOL* broken = file.release();
    LogIfFailed(broken->Delete(broken), u"Delete");
  }
  return status;
}

void ReportSaved(const CHAR16* path) {
  const PoolPtr<CHAR16> message = FormatUnicodeAlloc(u"%s %s", OwnString(STR_IMAGE_SAVED_IN).get(), path);
  IgnoreStatus(ShowMessageTitleIdText(STR_SCREEN_CAPTURE_DONE, message.get(), kBoxOk),
               "a message that cannot be shown leaves nothing to decide");
}

void SaveScreenshot(ITEM_RECORD&, void* data) {
  const size_t choice = *static_cast<const int32_t*>(data);
  const Origin origin = TakeDriveDialog();
  const Ref<ITEM_NODE> heldDialog = HoldShownDialog(origin);
  ReturnTo(origin);
  if (choice < gFileSystems->usbMap.size()) {
    // F12 on the message that follows would stack a capture on a capture for as long as the key is pressed.
    const ScopedValue busy(gScreenshot->inProgress, true);
    EFI_TIME now{};
    if (EFI_ERROR(gRT->GetTime(&now, nullptr))) now = {};
    const PoolPtr<CHAR16> path = ScreenshotFileName(gFileSystems->names[gFileSystems->usbMap[choice]].get(), now);
    const EFI_STATUS status = path ? SaveCapture(path.get()) : EFI_OUT_OF_RESOURCES;
    if (status == EFI_NOT_FOUND) {
      IgnoreStatus(ShowMessageIds(STR_SCREEN_CAPTURE_FAILED, STR_USB_DRIVE_NOT_SUPPORTED, kBoxOk),
                   "a message that cannot be shown leaves nothing to decide");
    } else if (EFI_ERROR(status)) {
      IgnoreStatus(ShowMessageIds(STR_SCREEN_CAPTURE_FAILED, STR_USB_DRIVE_FULL, kBoxOk),
                   "a message that cannot be shown leaves nothing to decide");
    } else {
      ReportSaved(path.get());
    }
  }
  IgnoreStatus(FreeFileSystemList(),
               "the pool takes back only its own blocks; there is nothing to do about one it refuses");
  ReturnTo(origin, heldDialog);
}

void IgnoreKey(ITEM_RECORD&, void*) {}

constexpr ITEM_TABLE_ENTRY kBody[] = {
    {kUsbDrives,
     kDialogRoot,
     ItemType::ListBox,
     0,
     {.activate = SaveScreenshot, .cancel = CloseUsbDriveDialog, .value = UsbDriveNames},
     ValueKind::OptionText},
};

// As high as the drives that it lists.
constexpr STYLE_ENTRY kStyles[] = {
    {kUsbDrives, style::kListBox, {{Attr::X, 0}, {Attr::Y, 0}, {Attr::Width, kDialogBodyWidth}}}};

// Over a question that waits, the function keys stay as quiet as they were.
Ref<ITEM_NODE> BuildUsbDriveDialog(bool overQuestion) {
  return BuildDialog({.title = STR_SELECT_USB_DRIVE,
                      .body = kBody,
                      .styles = kStyles,
                      .cancel = {STR_CANCEL, CloseUsbDriveDialog},
                      .on = {.cancel = CloseUsbDriveDialog, .key = overQuestion ? IgnoreKey : nullptr}});
}

void ReportNoUsbDrive(const Origin& origin) {
  IgnoreStatus(FreeFileSystemList(),
               "the pool takes back only its own blocks; there is nothing to do about one it refuses");
  const Ref<ITEM_NODE> heldDialog = HoldShownDialog(origin);
  {
    const ScopedValue busy(gScreenshot->inProgress, true);
    IgnoreStatus(ShowMessageIds(STR_SCREEN_CAPTURE_FAILED, STR_NO_USB_DRIVE, kBoxOk),
                 "a message that cannot be shown leaves nothing to decide");
  }
  ReturnTo(origin, heldDialog);
}

}  // namespace

void OnScreenshotKey() {
  Screenshot& screenshot = *gScreenshot;
  const bool choosing = screenshot.driveDialog && screenshot.driveDialog == gScreens->pageOnScreen;
  if (screenshot.inProgress || choosing) return;
  const Origin origin{gScreens->pageOnScreen, FocusedItemOn(gScreens->pageOnScreen), gModalDialogActive};
  if (EFI_ERROR(InitFileSystemList()) || gFileSystems->usbCount == 0) return ReportNoUsbDrive(origin);

  Capture();
  DropScreen(std::exchange(screenshot.driveDialog, nullptr));
  screenshot.origin = origin;
  screenshot.driveDialog = KeepScreen(BuildUsbDriveDialog(origin.modal), KeyboardRule::Parked);
  if (!screenshot.driveDialog) return ReturnTo(origin);
  // The list chooses only while no loop waits for it.
  gModalDialogActive = false;
  ShowPage(screenshot.driveDialog);
}
