#include "lib/firmware_file.h"

#include "platform/protocol.h"

FirmwareSection ReadFvSection(const EFI_GUID& file, EFI_SECTION_TYPE type, UINTN instance) {
  for (EFI_HANDLE handle : HandlesWith<EFI_FIRMWARE_VOLUME2_PROTOCOL>()) {
    const auto* volume = HandleProtocol<EFI_FIRMWARE_VOLUME2_PROTOCOL>(handle);
    if (!volume) continue;
    FirmwareSection section;
    uint32_t authentication = 0;
    const EFI_STATUS status =
        volume->ReadSection(volume, &file, type, instance, Out(section.buffer), &section.size, &authentication);
    if (!EFI_ERROR(status)) return section;
  }
  return {};
}
