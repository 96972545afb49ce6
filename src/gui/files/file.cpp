#include "gui/files/file.h"

#include <algorithm>

#include "gui/files/embedded_files.h"
#include "gui/files/path_text.h"
#include "gui/files/volume_map.h"
#include "platform/efi/image.h"
#include "platform/efi/storage.h"
#include "platform/protocol.h"

namespace {

static_assert(kFileRead == EFI_FILE_MODE_READ && kFileWrite == EFI_FILE_MODE_WRITE);

EFI_HANDLE OwnDevice() {
  const auto* image = HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(gImageHandle);
  return image ? image->DeviceHandle : nullptr;
}

// Only "fsN:\..." counts: the other devices stay out of a name's reach.
FileSourcePtr OpenOnNamedVolume(std::string_view path, uint64_t mode) {
  const std::optional<uint64_t> number = DeviceNumber(TakeField(path), "fs");
  if (!number || !path.starts_with('\\') || path.size() == 1) return nullptr;
  return OpenVolumeFile(MappedDevice(DeviceKind::FileSystem, *number), path, mode);
}

// A path starts at the root with or without a backslash.
FileSourcePtr OpenOnAnyVolume(std::string_view path, uint64_t mode) {
  FileRefreshVolumeMap();
  const EFI_HANDLE own = OwnDevice();
  FileSourcePtr source = OpenVolumeFile(own, path, mode);
  if (!source) source = OpenOnNamedVolume(path, mode);
  for (const EFI_HANDLE volume : MappedDevices(DeviceKind::FileSystem))
    if (!source && volume != own) source = OpenVolumeFile(volume, path, mode);
  return source;
}

bool Locate(std::string_view name, FileHandle& file) {
  if (TakePrefix(name, "file://")) {
    file.object = FileObjectOver(OpenOnAnyVolume(name, file.mode & (kFileRead | kFileWrite)));
    const uint64_t size = FileObjectGetSize(file.object);
    file.size = size;
    return file.object && file.size == size;
  }
  const std::optional<ByteView> embedded = FindEmbeddedFile(name);
  if (!embedded) return false;
  file.data = embedded->data();
  file.size = embedded->size();
  return true;
}

}  // namespace

FileHandle* FileOpen(std::string_view name, uint16_t flags) {
  auto* file = new FileHandle;
  if (!file) return nullptr;
  file->mode = flags;
  if (Locate(name, *file)) return file;
  FileClose(file);
  return nullptr;
}

uint32_t FileRead(FileHandle& file, void* buffer, uint32_t count) {
  if (file.object) {
    UINTN read = count;
    return !EFI_ERROR(FileObjectRead(file.object, buffer, read)) && read == count ? count : 0;
  }
  if (!FitsIn(file.position, count, file.size)) return 0;
  std::copy_n(file.data + file.position, count, static_cast<uint8_t*>(buffer));
  file.position += count;
  return count;
}

[[nodiscard]] EFI_STATUS FileSeek(FileHandle& file, uint32_t offset, SeekOrigin origin) {
  if (!IsKnown(origin)) return EFI_INVALID_PARAMETER;
  if (file.object) return FileObjectSeek(file.object, offset, origin);
  const std::optional<uint64_t> target = SeekTarget(file.position, file.size, offset, origin);
  if (!target) return EFI_INVALID_PARAMETER;
  file.position = *target;
  return EFI_SUCCESS;
}

void FileClose(FileHandle* file) {
  if (file) IgnoreStatus(FileObjectClose(file->object), "released on the way out: nothing is left to undo");
  delete file;
}
