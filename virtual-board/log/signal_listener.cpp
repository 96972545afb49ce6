#include "base/signal_guids.h"
#include "lib/status_codes.h"
#include "platform/efi/system.h"
#include "virtual-board/log/log.h"

namespace vboard {
namespace {

struct Signal {
  const char* name;
  EFI_GUID guid;
};

constexpr Signal kSignals[] = {
    {"cmos-check", kCmosCheckSignal},
    {"before-key-wait", kBeforeKeyWaitSignal},
    {"after-key-wait", kAfterKeyWaitSignal},
    {"setup-enter", kSetupEnterSignal},
    {"setup-exit", kSetupExitSignal},
    {"previous-values-loaded", kPreviousValuesLoadedSignal},
    {"defaults-loaded", kDefaultsLoadedSignal},
    {"before-save", kBeforeSaveSignal},
    {"boot-order-changed", kBootOrderChangedSignal},
    {"after-save", kAfterSaveSignal},
    {"password-prompt-start", kPasswordPromptStartSignal},
    {"admin-password-given", kAdminPasswordGivenSignal},
    {"user-password-given", kUserPasswordGivenSignal},
    {"password-prompt-failed", kPasswordPromptFailedSignal},
    {"password-prompt-end", kPasswordPromptEndSignal},
    {"drive-prompt-start", kDrivePromptStartSignal},
    {"drive-prompt-end", kDrivePromptEndSignal},
    {"before-boot", kBeforeBootSignal},
    {"after-boot", kAfterBootSignal},
    {"first-boot-attempted", kFirstBootAttemptedSignal},
    {"before-shell-boot", kBeforeShellBootSignal},
};

EFIAPI void OnSignal(EFI_EVENT, void* context) {
  const auto& signal = *static_cast<const Signal*>(context);
  Log(u"signal %a %g", signal.name, &signal.guid);
}

}  // namespace

void StartSignalListener() {
  for (const Signal& signal : kSignals) {
    EFI_EVENT event;
    void* registration;
    // Above the level of the password prompt, whose signals would otherwise be logged only once it has ended.
    if (EFI_ERROR(gBS->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_NOTIFY, OnSignal, const_cast<Signal*>(&signal), &event)))
      return;
    LogIfFailed(gBS->RegisterProtocolNotify(&signal.guid, event, &registration), u"RegisterProtocolNotify");
  }
}

}  // namespace vboard
