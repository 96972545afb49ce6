#include "engine/post/post_services.h"

#include <utility>

#include "base/state.h"
#include "engine/hooks.h"
#include "engine/passwords/hdd_security.h"
#include "engine/passwords/password_gates.h"
#include "engine/post/post_screen.h"
#include "lib/status_codes.h"
#include "platform/partners/post_manager.h"
#include "platform/protocol.h"

namespace {

[[nodiscard]] EFI_STATUS EFIAPI CheckPostHotKeys(BOOLEAN* setupRequested, uint32_t* bootFlow) {
  HookPollPostKeys();
  if (setupRequested) *setupRequested = EnterSetupRequested;
  if (bootFlow) *bootFlow = static_cast<uint32_t>(BootFlowValue);
  return HasPostRequest() ? EFI_SUCCESS : EFI_NOT_READY;
}

constinit PostServicesProtocol gPostServices{CheckPostHotKeys, StopPostKeyTimer, FreezeHddSecurity};
constinit EFI_HANDLE gPostServicesHandle = nullptr;

}  // namespace

[[nodiscard]] EFI_STATUS InstallPostServices() {
  LogIfFailed(InstallProtocol(gPostServicesHandle, &gPostServices), u"Installing gPostServices");
  PlatformPasswordState = LocateProtocol<PasswordStateProtocol>();
  return PlatformPasswordState ? EFI_SUCCESS : EFI_NOT_FOUND;
}

void UninstallPostServices() {
  if (gPostServicesHandle)
    IgnoreStatus(UninstallProtocol(std::exchange(gPostServicesHandle, nullptr), &gPostServices),
                 "released on the way out: nothing is left to undo");
}
