// The input is the text of a version index.
#include "tests/host/uefi/firmware.h"
#include "tests/host/uefi/run.h"
#include "tests/host/uefi/status_codes.h"
#include "update/net/version_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  [[maybe_unused]] static const bool poweredOn = (host::PowerOn(), true);
  host::ForgetStatusCodes();  // the reader reports what it refuses, and a long run would keep it all
  VersionIndex index;
  const EFI_STATUS status = AnalyzeIdx({reinterpret_cast<const char*>(data), size}, index);
  if (index.count > kIndexEntryLimit) host::Fail("too many entries");
  if (status == EFI_SUCCESS && (!index.result.romName || !index.result.romName[0] || !index.result.romPath)) {
    host::Fail("an offer without a name");
  }
  if (status != EFI_SUCCESS && index.result.romName) host::Fail("a name without an offer");
  return 0;
}
