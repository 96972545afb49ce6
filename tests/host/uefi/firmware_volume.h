// A firmware volume in memory.
#pragma once

#include "platform/efi/firmware_volume.h"
#include "tests/host/uefi/handles.h"

namespace host {

class FirmwareVolume : EFI_FIRMWARE_VOLUME2_PROTOCOL {
 public:
  FirmwareVolume();

  // Adds a section to a file, making the file if it is new. A file with a PE32 section is a driver.
  void AddSection(const EFI_GUID& file, EFI_SECTION_TYPE type, const Bytes& content);
  void AddSubtypeSection(const EFI_GUID& file, const EFI_GUID& subtype, const Bytes& content);

  // The file's sections lie in a compressed one: the file reads as a quarter of their size.
  void Compress(const EFI_GUID& file) { Find(file)->compressed = true; }

  // Makes gImageHandle an image that was loaded from this file of this volume.
  void HoldProgram(const EFI_GUID& file);

  EFI_HANDLE Handle() const { return device_.Handle(); }
  DevicePath PathOf(const EFI_GUID& file) const { return device_.Path().FirmwareFile(file); }

 private:
  struct File {
    EFI_GUID name;
    EFI_FV_FILETYPE type;
    std::vector<std::pair<EFI_SECTION_TYPE, Bytes>> sections;
    bool compressed = false;

    Bytes Content() const;
  };

  File* Find(const EFI_GUID& name);

  EFI_STATUS OnReadFile(const EFI_GUID* name, void** buffer, UINTN* size, EFI_FV_FILETYPE* type,
                        EFI_FV_FILE_ATTRIBUTES* attributes, uint32_t* authentication);
  EFI_STATUS OnReadSection(const EFI_GUID* name, EFI_SECTION_TYPE type, UINTN instance, void** buffer, UINTN* size,
                           uint32_t* authentication);
  EFI_STATUS OnGetNextFile(void* key, EFI_FV_FILETYPE* type, EFI_GUID* name, EFI_FV_FILE_ATTRIBUTES* attributes,
                           UINTN* size);

  std::vector<File> files_;
  DevicePath programFile_;
  Device device_;
};

}  // namespace host
