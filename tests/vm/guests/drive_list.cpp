// Lists every drive that the firmware knows, by its device path and size in bytes, then returns.
#include "platform/efi/device_path.h"
#include "platform/efi/storage.h"
#include "platform/protocol.h"
#include "tests/vm/guest.h"

EFI_STATUS GuestMain() {
  auto* text = LocateProtocol<EFI_DEVICE_PATH_TO_TEXT_PROTOCOL>();
  for (const EFI_HANDLE handle : HandlesWith<EFI_BLOCK_IO_PROTOCOL>()) {
    const auto* drive = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(handle);
    const auto* path = HandleProtocol<EFI_DEVICE_PATH_PROTOCOL>(handle);
    if (!drive || !path || drive->Media->LogicalPartition) continue;
    const PoolPtr<CHAR16> name{text->ConvertDevicePathToText(path, true, true)};
    Log(u"drives: %s of %ld bytes", name.get(), (drive->Media->LastBlock + 1) * drive->Media->BlockSize);
  }
  Log(u"drives: done");
  return EFI_SUCCESS;
}
