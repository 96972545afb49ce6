#include "update/image/update_reset.h"

#include "lib/status_codes.h"
#include "platform/build_settings.h"
#include "platform/efi/console.h"
#include "platform/events.h"
#include "platform/hardware.h"
#include "platform/partners/console_control.h"
#include "platform/partners/post_manager.h"
#include "platform/protocol.h"
#include "screens/dialogs/confirm_dialog.h"
#include "string_ids.h"

namespace {

constexpr uint64_t kResetDelay = 5 * kTimerSecond;
// Left on the POST code display when even the reset failed.
constexpr uint8_t kResetFailedPostCode = 0x55;

void LockKeyboard() {
  auto* control = LocateProtocol<ConsoleControlProtocol>();
  if (control && control->LockStdIn) LogIfFailed(control->LockStdIn(control, kConsoleLockPassword), u"LockStdIn");
}

}  // namespace

void EFIAPI ResetSystemColdCallback(EFI_EVENT, void*) { gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr); }

void ResetAfterFirmwareUpdate() {
  // The timer stays armed for the rest of the boot; nothing closes it.
  Event timer;
  LogIfFailed(timer.CreateTimerEvent(TimerRelative, kResetDelay, ResetSystemColdCallback, nullptr, TPL_NOTIFY),
              u"CreateTimerEvent");
  timer.release();
  LockKeyboard();
  IgnoreStatus(gST->ConIn->Reset(gST->ConIn, true), "at worst a key pressed before stays to be read");
  RunConfirmDialog({.title = STR_UPDATE_RESULT_TITLE, .message = STR_UPDATE_DONE_RESET}, kBoxOk);
  gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
  for (;;) WritePort(kPostCodePort, kResetFailedPostCode);
}
