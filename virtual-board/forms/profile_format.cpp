#include "virtual-board/forms/profile_format.h"

#include <cstring>

#include "platform/efi/system.h"

namespace vboard {
namespace {

constexpr uint8_t kMagic[4] = {'K', 'V', 'P', 'F'};
constexpr uint16_t kFormatVersion = 1;

struct ProfileHeader {
  uint8_t magic[4];
  uint16_t formatVersion;
  uint16_t platform;
  uint16_t cpuFamily;
  uint16_t controlVersion;
  uint32_t settingsSize;
  uint32_t settingsCrc;  // of the settings that follow
};
static_assert(sizeof(ProfileHeader) == 20);

uint32_t CrcOf(ByteView data) {
  uint32_t crc = 0;
  if (data.empty() || EFI_ERROR(gBS->CalculateCrc32(data.data(), data.size(), &crc))) return 0;
  return crc;
}

}  // namespace

Vector<uint8_t> MakeProfile(const ProfileIdentity& identity, ByteView settings) {
  ProfileHeader header{{},
                       kFormatVersion,
                       identity.platform,
                       identity.cpuFamily,
                       identity.controlVersion,
                       static_cast<uint32_t>(settings.size()),
                       CrcOf(settings)};
  memcpy(header.magic, kMagic, sizeof(kMagic));
  Vector<uint8_t> file;
  if (!file.AppendAll(ViewBytes(&header, sizeof(header))) || !file.AppendAll(settings)) return {};
  return file;
}

ProfileResult ReadProfile(ByteView file, const ProfileIdentity& identity, size_t settingsSize, ByteView& settings) {
  settings = {};
  ProfileHeader header;
  if (file.size() < sizeof(header)) return kProfileDamaged;
  memcpy(&header, file.data(), sizeof(header));
  const ByteView body = file.subspan(sizeof(header));
  if (memcmp(header.magic, kMagic, sizeof(kMagic)) != 0 || header.formatVersion != kFormatVersion ||
      header.settingsSize != body.size() || header.settingsCrc != CrcOf(body)) {
    return kProfileDamaged;
  }
  if (header.platform != identity.platform) return kProfileOtherPlatform;
  if (header.cpuFamily != identity.cpuFamily) return kProfileOtherCpuFamily;
  if (header.controlVersion != identity.controlVersion || body.size() != settingsSize) {
    return kProfileOtherControlVersion;
  }
  settings = body;
  return kProfileLoaded;
}

}  // namespace vboard
