// The input is a capsule block that an operating system handed over before a reset, found in the hand-off list and
// checked as a flash-update boot would check it.
#include <string.h>

#include "platform/efi/hob.h"
#include "tests/host/uefi/data.h"
#include "tests/host/uefi/firmware.h"
#include "tests/host/uefi/run.h"
#include "tests/host/uefi/variables.h"
#include "update/image/capsule_update.h"
#include "update/image/image_flash.h"

namespace {

template <class T>
void Append(host::Bytes& list, const T& block) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&block);
  list.insert(list.end(), bytes, bytes + sizeof(block));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  [[maybe_unused]] static const bool poweredOn = (host::PowerOn(), true);
  const host::Bytes capsule(data, data + size);  // exactly sized, so that a read past the end is caught
  host::Bytes list;
  Append(list, EFI_HOB_HANDOFF_INFO_TABLE{.Header = {EFI_HOB_TYPE_HANDOFF, sizeof(EFI_HOB_HANDOFF_INFO_TABLE)},
                                          .BootMode = BOOT_ON_FLASH_UPDATE});
  Append(list, EFI_HOB_UEFI_CAPSULE{{EFI_HOB_TYPE_UEFI_CAPSULE, sizeof(EFI_HOB_UEFI_CAPSULE)},
                                    reinterpret_cast<EFI_PHYSICAL_ADDRESS>(capsule.data()),
                                    capsule.size()});
  Append(list, EFI_HOB_GENERIC_HEADER{EFI_HOB_TYPE_END_OF_HOB_LIST, sizeof(EFI_HOB_GENERIC_HEADER)});
  IgnoreStatus(gBS->InstallConfigurationTable(&kHobListGuid, list.data()), "the stand-in firmware keeps any table");

  const void* base = nullptr;
  uint64_t found = 0;
  if (FindUpdateCapsuleHob(&base, &found)) {
    const auto* first = static_cast<const uint8_t*>(base);
    if (first < capsule.data() || found > static_cast<uint64_t>(capsule.data() + capsule.size() - first)) {
      host::Fail("the firmware capsule leaves its block");
    }
    // No checker runs here, so nothing may pass.
    if (!EFI_ERROR(CheckNewFirmwareImage(base, found))) host::Fail("an image passed without a checker");
  }
  IgnoreStatus(gBS->InstallConfigurationTable(&kHobListGuid, nullptr), "the stand-in firmware keeps any table");
  host::ForgetVariableCalls();
  return 0;
}
