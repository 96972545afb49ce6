// Lets the first attempt to store "Setup" fail, as a worn flash chip would.
#include "lib/text.h"
#include "tests/vm/guest.h"

namespace {

constinit decltype(EFI_RUNTIME_SERVICES::SetVariable) gSetVariable = nullptr;

EFI_STATUS EFIAPI FailOnce(const CHAR16* name, const EFI_GUID* vendor, uint32_t attributes, UINTN size,
                           const void* data) {
  if (!StrEqual(name, u"Setup")) return gSetVariable(name, vendor, attributes, size, data);
  gRT->SetVariable = gSetVariable;
  Log(u"flash: write failed");
  return EFI_DEVICE_ERROR;
}

}  // namespace

EFI_STATUS GuestMain() {
  gSetVariable = gRT->SetVariable;
  gRT->SetVariable = FailOnce;
  return EFI_SUCCESS;
}
