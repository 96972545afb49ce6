#include "gui/files/volume_map.h"

#include <array>
#include <optional>

#include "gui/files/open_file.h"
#include "platform/efi/firmware_volume.h"
#include "platform/global.h"
#include "platform/protocol.h"
#include "platform/vector.h"

namespace {

// By DeviceKind.
constexpr std::array kProtocols = {&EFI_BLOCK_IO_PROTOCOL::kGuid, &EFI_FIRMWARE_VOLUME2_PROTOCOL::kGuid,
                                   &EFI_LOAD_FILE_PROTOCOL::kGuid, &EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid};

struct VolumeMap {
  std::array<std::optional<HandleList>, kProtocols.size()> devices;
  Vector<PoolPtr<EFI_FILE_SYSTEM_INFO>> fileSystems;  // null for one that could not be opened
};

constinit Global<VolumeMap> gVolumeMap;

bool LabelBeginsWith(std::u16string_view label, std::string_view start) {
  const auto matches = [](unsigned char wanted, CHAR16 found) {
    return found == wanted || (wanted == '_' && found == u' ');
  };
  return start.size() <= label.size() && std::equal(start.begin(), start.end(), label.begin(), matches);
}

}  // namespace

void FileRefreshVolumeMap() {
  for (size_t kind = 0; kind < kProtocols.size(); ++kind) gVolumeMap->devices[kind].emplace(kProtocols[kind]);
  gVolumeMap->fileSystems.Clear();
  for (const EFI_HANDLE volume : MappedDevices(DeviceKind::FileSystem)) {
    const OpenFile root = OpenRootDirectory(volume);
    if (!gVolumeMap->fileSystems.Append(root ? ReadInfo<EFI_FILE_SYSTEM_INFO>(*root) : nullptr)) return;
  }
}

std::span<const EFI_HANDLE> MappedDevices(DeviceKind kind) {
  const std::optional<HandleList>& devices = gVolumeMap->devices[static_cast<size_t>(kind)];
  if (!devices) return {};
  return {devices->begin(), devices->end()};
}

EFI_HANDLE MappedDevice(DeviceKind kind, uint64_t number) {
  const std::span<const EFI_HANDLE> devices = MappedDevices(kind);
  return number < devices.size() ? devices[number] : nullptr;
}

EFI_HANDLE FindVolumeByLabel(std::string_view label) {
  for (size_t number = 0; number < gVolumeMap->fileSystems.size(); ++number) {
    const EFI_FILE_SYSTEM_INFO* info = gVolumeMap->fileSystems[number].get();
    if (info && LabelBeginsWith(info->VolumeLabel, label)) return MappedDevice(DeviceKind::FileSystem, number);
  }
  return nullptr;
}
