#include "tests/host/uefi/images.h"

#include <map>

#include "platform/efi/firmware_volume.h"
#include "platform/efi/hii.h"
#include "platform/efi/storage.h"
#include "platform/protocol.h"
#include "tests/host/uefi/handles.h"
#include "tests/host/uefi/services.h"

namespace host {
namespace {

constexpr uint32_t kLoadedImageRevision = 0x1000;

struct Image {
  ImageMain main;
  Bytes content;
  DevicePath filePath;
  EFI_LOADED_IMAGE_PROTOCOL protocol{};
  bool started = false;
};

struct Loader {
  std::map<Bytes, ImageMain> programs;  // by content
  std::map<Bytes, Bytes> files;         // by path
  std::map<EFI_HANDLE, Image> loaded;
  std::vector<DevicePath> attempts;
  EFI_LOADED_IMAGE_PROTOCOL program{};
} gLoader;

// Where an image comes from: a device, and the rest of the path there.
struct Origin {
  EFI_HANDLE device = nullptr;
  const EFI_DEVICE_PATH_PROTOCOL* rest;

  template <typename Protocol>
  Protocol* Locate() {
    return EFI_ERROR(gBS->LocateDevicePath(&Protocol::kGuid, &rest, &device)) ? nullptr
                                                                              : HandleProtocol<Protocol>(device);
  }
};

std::optional<Bytes> ReadFrom(EFI_FIRMWARE_VOLUME2_PROTOCOL& volume, const EFI_DEVICE_PATH_PROTOCOL* path) {
  const auto* node = path->As<MEDIA_FW_VOL_FILEPATH_DEVICE_PATH>();
  if (node == nullptr) return std::nullopt;
  const EFI_GUID name = node->FvFileName;
  void* section = nullptr;
  UINTN size = 0;
  uint32_t authentication = 0;
  if (EFI_ERROR(volume.ReadSection(&volume, &name, EFI_SECTION_PE32, 0, &section, &size, &authentication)))
    return std::nullopt;
  Bytes content = CopyBytes(section, size);
  IgnoreStatus(gBS->FreePool(section),
               "the pool takes back only its own blocks; there is nothing to do about one it refuses");
  return content;
}

std::optional<Bytes> ReadFrom(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL& volume, const EFI_DEVICE_PATH_PROTOCOL* path) {
  EFI_FILE_PROTOCOL* file = nullptr;
  if (!path->Is(MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP) || EFI_ERROR(volume.OpenVolume(&volume, &file)))
    return std::nullopt;
  for (; !path->IsEnd(); path = path->Next()) {
    std::u16string name(path->Length / sizeof(CHAR16), 0);
    std::memcpy(name.data(), path + 1, path->Length - sizeof(*path));
    EFI_FILE_PROTOCOL* parent = file;
    const EFI_STATUS status = parent->Open(parent, &file, name.c_str(), EFI_FILE_MODE_READ, 0);
    IgnoreStatus(parent->Close(parent), "released on the way out: nothing is left to undo");
    if (EFI_ERROR(status)) return std::nullopt;
  }
  Bytes content(EFI_PAGE_SIZE);  // more than any ImageFile
  UINTN size = content.size();
  content.resize(EFI_ERROR(file->Read(file, &size, content.data())) ? 0 : size);
  IgnoreStatus(file->Close(file), "released on the way out: nothing is left to undo");
  return content;
}

std::optional<Bytes> ReadFrom(EFI_LOAD_FILE_PROTOCOL& device, const EFI_DEVICE_PATH_PROTOCOL* path,
                              BOOLEAN bootPolicy) {
  UINTN size = 0;
  if (device.LoadFile(&device, path, bootPolicy, &size, nullptr) != EFI_BUFFER_TOO_SMALL) return std::nullopt;
  Bytes content(size);
  if (EFI_ERROR(device.LoadFile(&device, path, bootPolicy, &size, content.data()))) return std::nullopt;
  return content;
}

std::optional<Bytes> Fetch(Origin& origin, BOOLEAN bootPolicy) {
  const auto added = gLoader.files.find(DevicePath(origin.rest).bytes());
  if (added != gLoader.files.end()) return added->second;
  if (auto* volume = origin.Locate<EFI_FIRMWARE_VOLUME2_PROTOCOL>()) return ReadFrom(*volume, origin.rest);
  if (auto* volume = origin.Locate<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>()) return ReadFrom(*volume, origin.rest);
  if (auto* device = origin.Locate<EFI_LOAD_FILE_PROTOCOL>()) return ReadFrom(*device, origin.rest, bootPolicy);
  return std::nullopt;
}

EFI_LOADED_IMAGE_PROTOCOL Describe(EFI_MEMORY_TYPE codeType, EFI_MEMORY_TYPE dataType) {
  EFI_LOADED_IMAGE_PROTOCOL protocol{};
  protocol.Revision = kLoadedImageRevision;
  protocol.SystemTable = gST;
  protocol.ImageCodeType = codeType;
  protocol.ImageDataType = dataType;
  return protocol;
}

EFI_STATUS LoadImage(BOOLEAN bootPolicy, EFI_HANDLE parent, const EFI_DEVICE_PATH_PROTOCOL* path, const void* source,
                     UINTN size, EFI_HANDLE* handle) {
  if (handle == nullptr || !HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(parent)) return EFI_INVALID_PARAMETER;
  gLoader.attempts.emplace_back(path);
  Origin origin{nullptr, path};
  const std::optional<Bytes> content = source ? CopyBytes(source, size) : Fetch(origin, bootPolicy);
  if (!content) return EFI_NOT_FOUND;
  if (!gLoader.programs.contains(*content)) return EFI_LOAD_ERROR;

  auto slot = gLoader.loaded.extract(gLoader.loaded.try_emplace(nullptr).first);
  Image& image = slot.mapped();
  image = {gLoader.programs.at(*content), *content, DevicePath(origin.rest), Describe(EfiLoaderCode, EfiLoaderData)};
  image.protocol.ParentHandle = parent;
  image.protocol.DeviceHandle = origin.device;
  image.protocol.FilePath = image.filePath.get();
  image.protocol.ImageBase = image.content.data();
  image.protocol.ImageSize = image.content.size();
  *handle = slot.key() = Install(&image.protocol);
  gLoader.loaded.insert(std::move(slot));
  return EFI_SUCCESS;
}

EFI_STATUS UnloadImage(EFI_HANDLE handle) {
  const auto image = gLoader.loaded.extract(handle);
  return image ? UninstallProtocol(handle, &image.mapped().protocol) : EFI_INVALID_PARAMETER;
}

EFI_STATUS StartImage(EFI_HANDLE handle, UINTN* exitDataSize, CHAR16** exitData) {
  if (!gLoader.loaded.contains(handle)) return EFI_INVALID_PARAMETER;
  Image& image = gLoader.loaded.at(handle);
  if (std::exchange(image.started, true)) return EFI_INVALID_PARAMETER;
  const EFI_STATUS status = image.main(handle);
  if (exitDataSize != nullptr && exitData != nullptr) {
    *exitDataSize = 0;
    *exitData = nullptr;
  }
  if (EFI_ERROR(status) || image.protocol.ImageCodeType == EfiLoaderCode)
    IgnoreStatus(UnloadImage(handle), "released on the way out: nothing is left to undo");
  return status;
}

}  // namespace

Bytes ImageFile(ImageMain main) {
  const Bytes content = ToBytes("MZ image " + std::to_string(gLoader.programs.size()));
  gLoader.programs[content] = std::move(main);
  return content;
}

void AddImage(const DevicePath& path, ImageMain main) { gLoader.files[path.bytes()] = ImageFile(std::move(main)); }

const std::vector<DevicePath>& ImageLoadAttempts() { return gLoader.attempts; }

size_t LoadedImageCount() { return gLoader.loaded.size(); }

EFI_LOADED_IMAGE_PROTOCOL& ProgramImage() { return gLoader.program; }

void StartImages() {
  gLoader = {};
  gLoader.program = Describe(EfiBootServicesCode, EfiBootServicesData);
  gLoader.program.FilePath = &kEndOfDevicePath;
  gImageHandle = Install(&gLoader.program);
  static const Bytes kResource = ReadHostFile(STRING_PACKAGES_FILE);
  Install(EFI_HII_PACKAGE_LIST_PROTOCOL::kGuid, kResource.data(), gImageHandle);
  Implement<LoadImage>(gBS->LoadImage);
  Implement<StartImage>(gBS->StartImage);
  Implement<UnloadImage>(gBS->UnloadImage);
}

}  // namespace host
