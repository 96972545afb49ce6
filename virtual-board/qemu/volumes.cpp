#include <cstring>

#include "lib/services.h"
#include "lib/status_codes.h"
#include "platform/efi/dxe.h"
#include "platform/efi/firmware_volume.h"
#include "platform/protocol.h"
#include "virtual-board/flash_layout.h"
#include "virtual-board/qemu/machine.h"

namespace vboard {
namespace {

EFI_DXE_SERVICES& DxeServices() {
  return *static_cast<EFI_DXE_SERVICES*>(FindConfigurationTable(EFI_DXE_SERVICES::kGuid));
}

const EFI_FIRMWARE_VOLUME_HEADER& VolumeAt(EFI_PHYSICAL_ADDRESS address) {
  return *reinterpret_cast<const EFI_FIRMWARE_VOLUME_HEADER*>(address);
}

// The dispatcher checks the header and every file, and offers the file protocol only if all is well.
[[nodiscard]] EFI_STATUS Publish(const EFI_FIRMWARE_VOLUME_HEADER& volume) {
  EFI_HANDLE handle = nullptr;
  const EFI_STATUS status = DxeServices().ProcessFirmwareVolume(&volume, volume.FvLength, &handle);
  if (EFI_ERROR(status)) return status;
  return HandleProtocol<EFI_FIRMWARE_VOLUME2_PROTOCOL>(handle) ? EFI_SUCCESS : EFI_VOLUME_CORRUPTED;
}

}  // namespace

[[nodiscard]] EFI_STATUS PublishOvmfDrivers() { return Publish(VolumeAt(kCodeAddress)); }

// From a copy, because the whole chip reads as its status register while any part of it is being programmed.
[[nodiscard]] EFI_STATUS PublishBoardVolume() {
  const EFI_FIRMWARE_VOLUME_HEADER& flash = VolumeAt(kVolumeAddress);
  if (flash.Signature != EFI_FVH_SIGNATURE || flash.FvLength != kVolumeSize) return EFI_VOLUME_CORRUPTED;
  EFI_PHYSICAL_ADDRESS copy;
  const EFI_STATUS status =
      gBS->AllocatePages(AllocateAnyPages, EfiBootServicesData, EFI_SIZE_TO_PAGES(kVolumeSize), &copy);
  if (EFI_ERROR(status)) return status;
  memcpy(reinterpret_cast<void*>(copy), &flash, kVolumeSize);
  return Publish(VolumeAt(copy));
}

void DispatchDrivers() { LogIfFailed(DxeServices().Dispatch(), u"DxeServices"); }

}  // namespace vboard
