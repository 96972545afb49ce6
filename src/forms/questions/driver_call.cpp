#include "forms/questions/driver_call.h"

#include <algorithm>

#include "forms/strings/hii_protocols.h"
#include "platform/efi/system.h"

namespace {

constexpr size_t kContextCapacity = 10;

// Calls nested deeper than the capacity are only counted, so that each pop still undoes its own push.
constinit CallbackContext gContexts[kContextCapacity];
constinit size_t gContextDepth = 0;

}  // namespace

void PushCallbackContext(EFI_HII_HANDLE handle, uint32_t variableIndex) {
  if (!handle) {
    if (gContextDepth > 0) --gContextDepth;
    return;
  }
  if (gContextDepth < kContextCapacity) gContexts[gContextDepth] = {handle, variableIndex};
  ++gContextDepth;
}

CallbackContext CurrentCallbackContext() {
  return gContextDepth == 0 ? CallbackContext{} : gContexts[std::min(gContextDepth, kContextCapacity) - 1];
}

CallbackContextScope::CallbackContextScope(EFI_HII_HANDLE handle, uint32_t variableIndex) : pushed_(handle) {
  if (pushed_) PushCallbackContext(handle, variableIndex);
}

CallbackContextScope::~CallbackContextScope() {
  if (pushed_) PushCallbackContext(nullptr, 0);
}

[[nodiscard]] EFI_STATUS GetPackageListDriver(EFI_HII_HANDLE handle, EFI_HANDLE& driver) {
  const EFI_STATUS status = LocateHiiProtocols();
  return EFI_ERROR(status) ? status : gHiiDatabase->GetPackageListHandle(gHiiDatabase, handle, &driver);
}

[[nodiscard]] EFI_STATUS GetConfigAccess(EFI_HII_HANDLE handle, EFI_HII_CONFIG_ACCESS_PROTOCOL*& access) {
  EFI_HANDLE driver = nullptr;
  void* interface = nullptr;
  EFI_STATUS status = GetPackageListDriver(handle, driver);
  if (!EFI_ERROR(status)) status = gBS->HandleProtocol(driver, &EFI_HII_CONFIG_ACCESS_PROTOCOL::kGuid, &interface);
  access = static_cast<EFI_HII_CONFIG_ACCESS_PROTOCOL*>(interface);
  return status;
}
