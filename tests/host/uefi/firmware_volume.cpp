/*
 * Serves files made of typed sections through the function table that FirmwareVolume inherits from
 * EFI_FIRMWARE_VOLUME2_PROTOCOL. The constructor points that table at the On... methods and
 * installs it on the volume's own device; AddSection then fills the file list, from which the
 * reading calls answer afresh each time. Whole files are laid out with section headers and
 * padding, while a section asked for by its type comes as bare data. Both go out through Deliver,
 * which holds the rules for the caller's buffer.
 */
#include "tests/host/uefi/firmware_volume.h"

#include <algorithm>

#include "tests/host/uefi/images.h"
#include "tests/host/uefi/implement.h"
#include "tests/host/uefi/memory.h"

namespace host {
namespace {

constexpr size_t kSectionAlignment = 4;

// The first field of the GUID goes up with each call, so that two volumes never share a device
// path: the first one gets B07A1D01.
DevicePath NewVolumePath() {
  static EFI_GUID name = "B07A1D00-6E2F-4C55-9A13-7F40C2D8E961"_guid;
  ++name.Data1;
  return DevicePath().Node(MEDIA_DEVICE_PATH, MEDIA_PIWG_FW_VOL_DP, ToBytes(name));
}

// A null `buffer` asks for the size only, and a null `*buffer` for a block from the pool.
// Otherwise the content is cut to the caller's room, with a warning: 16 bytes into room for 10
// copies 10 and sets *size to 16.
EFI_STATUS Deliver(const Bytes& content, void** buffer, UINTN* size) {
  const UINTN room = std::exchange(*size, content.size());
  if (buffer == nullptr) return EFI_SUCCESS;
  if (*buffer == nullptr) return ReturnInPool(content, buffer);
  std::copy_n(content.begin(), std::min<size_t>(room, content.size()), static_cast<uint8_t*>(*buffer));
  return room < content.size() ? EFI_WARN_BUFFER_TOO_SMALL : EFI_SUCCESS;
}

}  // namespace

FirmwareVolume::FirmwareVolume() : EFI_FIRMWARE_VOLUME2_PROTOCOL{}, device_(NewVolumePath()) {
  Implement<&FirmwareVolume::OnReadFile>(ReadFile);
  Implement<&FirmwareVolume::OnReadSection>(ReadSection);
  Implement<&FirmwareVolume::OnGetNextFile>(GetNextFile);
  // Callers provide a key of this size, zeroed before the first GetNextFile. OnGetNextFile uses it
  // as an index into files_.
  KeySize = sizeof(size_t);
  device_.Install<EFI_FIRMWARE_VOLUME2_PROTOCOL>(this);
}

void FirmwareVolume::AddSection(const EFI_GUID& name, EFI_SECTION_TYPE type, const Bytes& content) {
  if (!Find(name)) files_.push_back({name, EFI_FV_FILETYPE_FREEFORM, {}});
  // Looked up again because push_back may have moved all the files. For the same reason no File
  // pointer may be kept across an insertion.
  File& file = *Find(name);
  file.sections.emplace_back(type, content);
  if (type == EFI_SECTION_PE32) file.type = EFI_FV_FILETYPE_DRIVER;
}

void FirmwareVolume::AddSubtypeSection(const EFI_GUID& file, const EFI_GUID& subtype, const Bytes& content) {
  // The subtype GUID leads the section's data, so reading the section gives the GUID first and the
  // content after it.
  Bytes section = ToBytes(subtype);
  Append(section, content);
  AddSection(file, EFI_SECTION_FREEFORM_SUBTYPE_GUID, section);
}

void FirmwareVolume::HoldProgram(const EFI_GUID& file) {
  // FilePath only borrows this memory. The path is a member so that it lasts as long as the
  // volume, which must outlive any use of the program image's path.
  programFile_ = DevicePath().FirmwareFile(file);
  ProgramImage().DeviceHandle = Handle();
  ProgramImage().FilePath = programFile_.get();
}

Bytes FirmwareVolume::File::Content() const {
  Bytes content;
  for (const auto& [kind, data] : sections) {
    // Pads before a section, never after the last one, and the size in a header leaves the padding
    // out. With a 4-byte header, 5 bytes of data end at 9 and the next section starts at 12.
    content.resize((content.size() + kSectionAlignment - 1) / kSectionAlignment * kSectionAlignment);
    const auto size = static_cast<uint32_t>(sizeof(EFI_COMMON_SECTION_HEADER) + data.size());
    Append(content, ToBytes(EFI_COMMON_SECTION_HEADER{size, kind}));
    Append(content, data);
  }
  return content;
}

FirmwareVolume::File* FirmwareVolume::Find(const EFI_GUID& name) {
  const auto found = std::find_if(files_.begin(), files_.end(), [&](const File& file) { return file.name == name; });
  return found != files_.end() ? &*found : nullptr;
}

EFI_STATUS FirmwareVolume::OnReadFile(const EFI_GUID* name, void** buffer, UINTN* size, EFI_FV_FILETYPE* type,
                                      EFI_FV_FILE_ATTRIBUTES* attributes, uint32_t* authentication) {
  const File* file = Find(*name);
  if (file == nullptr) return EFI_NOT_FOUND;
  *type = file->type;
  *attributes = *authentication = 0;
  Bytes content = file->Content();
  // Only whole-file reads shrink, 400 bytes to the first 100. OnReadSection still gives the
  // sections in full.
  if (file->compressed) content.resize(content.size() / 4);
  return Deliver(content, buffer, size);
}

EFI_STATUS FirmwareVolume::OnReadSection(const EFI_GUID* name, EFI_SECTION_TYPE type, UINTN instance, void** buffer,
                                         UINTN* size, uint32_t* authentication) {
  const File* file = Find(*name);
  if (file == nullptr) return EFI_NOT_FOUND;
  *authentication = 0;
  if (type == EFI_SECTION_ALL) return Deliver(file->Content(), buffer, size);
  for (const auto& [kind, data] : file->sections) {
    // The instance number goes down only on sections of the wanted type, so instance 1 is the
    // second of that type, whatever lies between them.
    if (kind == type && instance-- == 0) return Deliver(data, buffer, size);
  }
  return EFI_NOT_FOUND;
}

EFI_STATUS FirmwareVolume::OnGetNextFile(void* key, EFI_FV_FILETYPE* type, EFI_GUID* name,
                                         EFI_FV_FILE_ATTRIBUTES* attributes, UINTN* size) {
  // `next` refers to the caller's key, so skipped files are passed for good. *type is both filter
  // and answer: a caller who wants all files has to set it to EFI_FV_FILETYPE_ALL again before
  // each call.
  for (size_t& next = *static_cast<size_t*>(key); next < files_.size();) {
    const File& file = files_[next++];
    if (*type != EFI_FV_FILETYPE_ALL && *type != file.type) continue;
    *type = file.type;
    *name = file.name;
    *attributes = 0;
    *size = file.Content().size();
    return EFI_SUCCESS;
  }
  return EFI_NOT_FOUND;
}

}  // namespace host
