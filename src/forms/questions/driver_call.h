// What the engine remembers while it waits inside another driver, which may call back.
#pragma once

#include "platform/efi/hii.h"

// Set during a driver's Callback, ExtractConfig or RouteConfig. BrowserCallback is served only then, and changes of
// forms packages are only queued.
inline constinit bool InDriverCall = false;

// Sets InDriverCall until the end of the scope. Scopes nest.
class DriverCallScope {
 public:
  DriverCallScope() : wasSet_(InDriverCall) { InDriverCall = true; }
  ~DriverCallScope() { InDriverCall = wasSet_; }
  DriverCallScope(const DriverCallScope&) = delete;
  DriverCallScope& operator=(const DriverCallScope&) = delete;

 private:
  bool wasSet_;
};

// The driver being called, and the variable that a BrowserCallback without a GUID means.
struct CallbackContext {
  EFI_HII_HANDLE handle = nullptr;
  uint32_t variableIndex = 0;
};

// A null handle pops the top entry instead.
void PushCallbackContext(EFI_HII_HANDLE handle, uint32_t variableIndex);

// A null handle and variable 0 when no driver is being called.
CallbackContext CurrentCallbackContext();

class CallbackContextScope {
 public:
  CallbackContextScope(EFI_HII_HANDLE handle, uint32_t variableIndex);
  ~CallbackContextScope();
  CallbackContextScope(const CallbackContextScope&) = delete;
  CallbackContextScope& operator=(const CallbackContextScope&) = delete;

 private:
  bool pushed_;
};

// The driver that installed a package list, and its Config Access protocol.
[[nodiscard]] EFI_STATUS GetPackageListDriver(EFI_HII_HANDLE handle, EFI_HANDLE& driver);
[[nodiscard]] EFI_STATUS GetConfigAccess(EFI_HII_HANDLE handle, EFI_HII_CONFIG_ACCESS_PROTOCOL*& access);
