// Lets the first attempt to store "Setup" fail, as a worn flash chip would.
#include "lib/text.h"
#include "tests/vm/guest.h"

namespace {

// The services as the firmware gave them, whose write this one goes on to.
constinit EFI_RUNTIME_SERVICES gFirmware = {};

EFI_STATUS EFIAPI FailOnce(const CHAR16* name, const EFI_GUID* vendor, uint32_t attributes, UINTN size,
                           const void* data) {
  if (!StrEqual(name, u"Setup")) return gFirmware.SetVariable(name, vendor, attributes, size, data);
  gRT->SetVariable = gFirmware.SetVariable;
  Log(u"flash: write failed");
  return EFI_DEVICE_ERROR;
}

}  // namespace

EFI_STATUS GuestMain() {
  gFirmware = *gRT;
  gRT->SetVariable = FailOnce;
  return EFI_SUCCESS;
}
