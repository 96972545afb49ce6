#include "gui/files/file_sources.h"

#include <algorithm>

#include "gui/files/open_file.h"
#include "gui/files/path_text.h"
#include "lib/format.h"
#include "platform/efi/device_path.h"
#include "platform/protocol.h"

namespace {

class VolumeFile final : public FileSource {
 public:
  VolumeFile(OpenFile&& file, uint64_t size) : FileSource(size), file_(std::move(file)) {}

  [[nodiscard]] EFI_STATUS Read(uint64_t, void* buffer, UINTN& count) override {
    return file_->Read(file_.get(), &count, buffer);
  }
  [[nodiscard]] EFI_STATUS Seek(uint64_t position) override { return file_->SetPosition(file_.get(), position); }

 private:
  OpenFile file_;
};

class MemoryRange : public FileSource {
 public:
  MemoryRange(uintptr_t start, uint64_t size) : FileSource(size), start_(start) {}

  [[nodiscard]] EFI_STATUS Read(uint64_t position, void* buffer, UINTN& count) override {
    if (count != 0) memcpy(buffer, reinterpret_cast<const void*>(start_ + position), count);
    return EFI_SUCCESS;
  }

 private:
  uintptr_t start_;
};

class FirmwareFile final : public MemoryRange {
 public:
  FirmwareFile(PoolPtr<uint8_t>&& data, uint64_t size)
      : MemoryRange(reinterpret_cast<uintptr_t>(data.get()), size), data_(std::move(data)) {}

 private:
  PoolPtr<uint8_t> data_;
};

class DiskRange final : public FileSource {
 public:
  DiskRange(EFI_DISK_IO_PROTOCOL& disk, uint32_t mediaId, uint64_t start, uint64_t size)
      : FileSource(size), disk_(disk), mediaId_(mediaId), start_(start) {}

  [[nodiscard]] EFI_STATUS Read(uint64_t position, void* buffer, UINTN& count) override {
    return disk_.ReadDisk(&disk_, mediaId_, start_ + position, count, buffer);
  }

 private:
  EFI_DISK_IO_PROTOCOL& disk_;
  uint32_t mediaId_;
  uint64_t start_;
};

[[nodiscard]] EFI_STATUS LoadImageOf(EFI_LOAD_FILE_PROTOCOL& loader, void* buffer, UINTN& size) {
  return loader.LoadFile(&loader, &kEndOfDevicePath, true, &size, buffer);
}

class LoadFileImage final : public FileSource {
 public:
  LoadFileImage(EFI_LOAD_FILE_PROTOCOL& loader, uint64_t size) : FileSource(size), loader_(loader) {}

  [[nodiscard]] EFI_STATUS Read(uint64_t, void* buffer, UINTN& count) override {
    return LoadImageOf(loader_, buffer, count);
  }
  bool HasPosition() const override { return false; }

 private:
  EFI_LOAD_FILE_PROTOCOL& loader_;
};

// The length of a range within `total`, where 0 asks for the rest.
std::optional<uint64_t> RangeLength(uint64_t start, uint64_t length, uint64_t total) {
  if (!FitsIn(start, length, total)) return std::nullopt;
  return length != 0 ? length : total - start;
}

PoolPtr<CHAR16> ToVolumePath(std::string_view path) {
  if (path.empty()) path = "\\";
  PoolPtr<CHAR16> wide = PoolString(path.size());
  if (wide) std::transform(path.begin(), path.end(), wide.get(), [](uint8_t c) { return c == '/' ? u'\\' : c; });
  return wide;
}

bool SpellsGuid(std::string_view name, const EFI_GUID& guid) {
  CHAR16 text[sizeof "00000000-0000-0000-0000-000000000000"];
  FormatUnicode(text, u"%g", &guid);
  const auto skipHyphens = [&name] { name.remove_prefix(std::min(name.find_first_not_of('-'), name.size())); };
  for (const CHAR16 digit : std::u16string_view(text)) {
    skipHyphens();
    const char wanted = LowerCase(static_cast<char>(digit));
    if (wanted != '-' && !TakePrefix(name, {&wanted, 1})) return false;
  }
  skipHyphens();
  return name.empty();
}

bool HasInterfaceName(const EFI_FIRMWARE_VOLUME2_PROTOCOL& volume, const EFI_GUID& file, std::string_view name) {
  PoolPtr<CHAR16> text;
  UINTN size = 0;
  uint32_t authentication;
  const EFI_STATUS status =
      volume.ReadSection(&volume, &file, EFI_SECTION_USER_INTERFACE, 0, Out(text), &size, &authentication);
  if (EFI_ERROR(status)) return false;
  std::u16string_view found(text.get(), size / sizeof(CHAR16));
  found = found.substr(0, found.find(u'\0'));
  return std::equal(found.begin(), found.end(), name.begin(), name.end());
}

std::optional<EFI_GUID> FindFirmwareFile(const EFI_FIRMWARE_VOLUME2_PROTOCOL& volume, std::string_view name) {
  const PoolPtr<uint8_t[]> key = PoolArray<uint8_t>(volume.KeySize);
  while (key) {
    EFI_FV_FILETYPE type = EFI_FV_FILETYPE_ALL;
    EFI_GUID file;
    EFI_FV_FILE_ATTRIBUTES attributes;
    UINTN size;
    if (EFI_ERROR(volume.GetNextFile(&volume, key.get(), &type, &file, &attributes, &size))) break;
    if (SpellsGuid(name, file) || HasInterfaceName(volume, file, name)) return file;
  }
  return std::nullopt;
}

}  // namespace

FileSourcePtr OpenVolumeFile(EFI_HANDLE volume, std::string_view path, uint64_t mode) {
  const PoolPtr<CHAR16> widePath = ToVolumePath(path);
  const OpenFile root = OpenRootDirectory(volume);
  OpenFile file = root && widePath ? OpenFileIn(*root, widePath.get(), mode) : nullptr;
  const PoolPtr<EFI_FILE_INFO> info = file ? ReadInfo<EFI_FILE_INFO>(*file) : nullptr;
  return FileSourcePtr{info ? new VolumeFile(std::move(file), info->FileSize) : nullptr};
}

FileSourcePtr OpenFirmwareFile(EFI_HANDLE handle, std::string_view name, EFI_SECTION_TYPE section) {
  const auto* volume = HandleProtocol<EFI_FIRMWARE_VOLUME2_PROTOCOL>(handle);
  const std::optional<EFI_GUID> file = volume ? FindFirmwareFile(*volume, name) : std::nullopt;
  if (!file) return nullptr;

  PoolPtr<uint8_t> data;
  UINTN size = 0;
  EFI_FV_FILETYPE type;
  EFI_FV_FILE_ATTRIBUTES attributes;
  uint32_t authentication;
  const EFI_STATUS status =
      section == EFI_SECTION_ALL
          ? volume->ReadFile(volume, &*file, Out(data), &size, &type, &attributes, &authentication)
          : volume->ReadSection(volume, &*file, section, 0, Out(data), &size, &authentication);
  return FileSourcePtr{EFI_ERROR(status) ? nullptr : new FirmwareFile(std::move(data), size)};
}

FileSourcePtr OpenMemoryRange(uint64_t start, uint64_t length) {
  const std::optional<uint64_t> size = RangeLength(start, length, UINTPTR_MAX);
  return FileSourcePtr{size ? new MemoryRange(start, *size) : nullptr};
}

FileSourcePtr OpenDiskRange(EFI_HANDLE disk, uint64_t start, uint64_t length) {
  const auto* blocks = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(disk);
  auto* bytes = HandleProtocol<EFI_DISK_IO_PROTOCOL>(disk);
  if (!blocks || !bytes) return nullptr;
  const EFI_BLOCK_IO_MEDIA& media = *blocks->Media;
  const std::optional<uint64_t> size = RangeLength(start, length, (media.LastBlock + 1) * media.BlockSize);
  return FileSourcePtr{size ? new DiskRange(*bytes, media.MediaId, start, *size) : nullptr};
}

FileSourcePtr OpenLoadFileImage(EFI_HANDLE device) {
  auto* loader = HandleProtocol<EFI_LOAD_FILE_PROTOCOL>(device);
  if (!loader) return nullptr;
  UINTN size = 0;
  if (LoadImageOf(*loader, nullptr, size) != EFI_BUFFER_TOO_SMALL) size = 0;
  return FileSourcePtr{new LoadFileImage(*loader, size)};
}
