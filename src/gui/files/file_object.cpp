#include "gui/files/file_object.h"

#include "gui/files/path_text.h"
#include "gui/files/volume_map.h"

namespace {

bool IsIntact(const FileObject* object) {
  return object && object->headGuard == FileObject::kHeadGuard && object->tailGuard == FileObject::kTailGuard;
}

FileSourcePtr OpenInFirmwareVolume(uint64_t number, std::string_view rest, EFI_SECTION_TYPE defaultSection) {
  const std::string_view name = TakeField(rest);
  const std::optional<uint64_t> section = rest.empty() ? defaultSection : ParseHexField(rest);
  if (!section || *section > UINT8_MAX) return nullptr;
  return OpenFirmwareFile(MappedDevice(DeviceKind::FirmwareVolume, number), name, *section);
}

FileSourcePtr OpenOnDisk(uint64_t number, std::string_view rest) {
  const std::optional<uint64_t> start = ParseHexField(TakeField(rest));
  const std::optional<uint64_t> length = ParseHexField(rest);
  return start && length ? OpenDiskRange(MappedDevice(DeviceKind::BlockDevice, number), *start, *length) : nullptr;
}

// The numbered forms come first, so that no drive can capture them with its label.
FileSourcePtr OpenSource(std::string_view device, std::string_view rest, uint64_t mode, EFI_SECTION_TYPE section) {
  if (const auto n = DeviceNumber(device, "fs"))
    return OpenVolumeFile(MappedDevice(DeviceKind::FileSystem, *n), rest, mode);
  if (const auto n = DeviceNumber(device, "fv")) return OpenInFirmwareVolume(*n, rest, section);
  if (const auto n = DeviceNumber(device, "b")) return OpenOnDisk(*n, rest);
  if (const auto n = DeviceNumber(device, "l")) return OpenLoadFileImage(MappedDevice(DeviceKind::LoadFile, *n));
  if (std::string_view address = device; TakePrefix(address, "a") && !address.empty()) {
    const std::optional<uint64_t> start = ParseHexField(address), length = ParseHexField(rest);
    if (start && length) return OpenMemoryRange(*start, *length);
  }
  return OpenVolumeFile(FindVolumeByLabel(device), rest, mode);
}

}  // namespace

FileObject* FileObjectOpen(std::string_view path, uint64_t mode, EFI_SECTION_TYPE defaultSection) {
  FileRefreshVolumeMap();
  if (path.find(':') == path.npos) return nullptr;
  const std::string_view device = TakeField(path);
  return device.empty() ? nullptr : FileObjectOver(OpenSource(device, path, mode, defaultSection));
}

FileObject* FileObjectOver(FileSourcePtr source) {
  FileObject* object = source ? new FileObject : nullptr;
  if (object) object->source = std::move(source);
  return object;
}

[[nodiscard]] EFI_STATUS FileObjectRead(FileObject* object, void* buffer, UINTN& count) {
  if (!IsIntact(object)) return EFI_INVALID_PARAMETER;
  if (!FitsIn(object->position, count, object->source->Size())) return EFI_END_OF_FILE;
  const EFI_STATUS status = object->source->Read(object->position, buffer, count);
  if (!EFI_ERROR(status) && object->source->HasPosition()) object->position += count;
  return status;
}

[[nodiscard]] EFI_STATUS FileObjectSeek(FileObject* object, uint64_t offset, SeekOrigin origin) {
  if (!IsIntact(object)) return EFI_INVALID_PARAMETER;
  if (!object->source->HasPosition() || (origin == SeekOrigin::End && offset != 0)) return EFI_UNSUPPORTED;
  const std::optional<uint64_t> target = SeekTarget(object->position, object->source->Size(), offset, origin);
  if (!target) return EFI_NOT_FOUND;
  const EFI_STATUS status = object->source->Seek(*target);
  if (!EFI_ERROR(status)) object->position = *target;
  return status;
}

uint64_t FileObjectGetSize(const FileObject* object) { return IsIntact(object) ? object->source->Size() : 0; }

[[nodiscard]] EFI_STATUS FileObjectClose(FileObject* object) {
  if (!IsIntact(object)) return EFI_INVALID_PARAMETER;
  delete object;
  return EFI_SUCCESS;
}

std::optional<uint64_t> SeekTarget(uint64_t position, uint64_t size, uint64_t offset, SeekOrigin origin) {
  if (origin == SeekOrigin::End) return size;
  const uint64_t base = origin == SeekOrigin::Current ? position : 0;
  if (!IsKnown(origin) || !FitsIn(base, offset, size)) return std::nullopt;
  return base + offset;
}
