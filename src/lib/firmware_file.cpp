#include "lib/firmware_file.h"

#include <algorithm>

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

// The file's size is room enough, unless the section lies in a compressed one: then the first reading tells the size.
PagedSection PagedSection::Read(const EFI_GUID& file) {
  for (EFI_HANDLE handle : HandlesWith<EFI_FIRMWARE_VOLUME2_PROTOCOL>()) {
    const auto* volume = HandleProtocol<EFI_FIRMWARE_VOLUME2_PROTOCOL>(handle);
    UINTN size = 0;
    EFI_FV_FILETYPE type;
    EFI_FV_FILE_ATTRIBUTES attributes;
    uint32_t authentication = 0;
    if (!volume || EFI_ERROR(volume->ReadFile(volume, &file, nullptr, &size, &type, &attributes, &authentication)))
      continue;
    for (int reading = 0; reading < 2; ++reading) {
      PagedSection section;
      section.block_ = PageBlock(std::max<UINTN>(size, 1));
      if (!section.block_) return {};
      void* buffer = section.block_.get();
      UINTN room = section.block_.Room();
      const EFI_STATUS status = volume->ReadSection(volume, &file, EFI_SECTION_RAW, 0, &buffer, &room, &authentication);
      if (status == EFI_SUCCESS) {
        section.size_ = room;
        return section;
      }
      if (status != EFI_WARN_BUFFER_TOO_SMALL) break;
      size = room;
    }
  }
  return {};
}
