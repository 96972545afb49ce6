#include "virtual-board/forms/profile_callback.h"

#include <cstring>

#include "forms/variables/variable_index.h"
#include "platform/partners/vendor_setup.h"
#include "platform/pool.h"
#include "platform/protocol.h"
#include "virtual-board/forms/profile_format.h"

namespace vboard {
namespace {

constexpr CHAR16 kSettingsName[] = u"Setup";

constexpr uint64_t kLoad = 0;
constexpr uint64_t kSave = 1;
constexpr int64_t kUnknownError = 1;

// Setup's own copy of the settings, which the page shows and F10 stores.
std::span<uint8_t> SetupsSettings() {
  auto* door = LocateProtocol<VendorSetupProtocol>();
  void* buffer = nullptr;
  uint64_t size = 0;
  if (!door || EFI_ERROR(door->GetVariableByName(kSettingsName, &kSetupVariableGuid, &buffer, &size)) || !buffer)
    return {};
  return {static_cast<uint8_t*>(buffer), size};
}

int64_t Load(const uint64_t* size, void* const* buffer) {
  const std::span<uint8_t> settings = SetupsSettings();
  if (!size || !buffer || !*buffer || settings.empty()) return kUnknownError;
  ByteView loaded;
  const ProfileResult result =
      ReadProfile({static_cast<const uint8_t*>(*buffer), *size}, kThisBoard, settings.size(), loaded);
  if (result == kProfileLoaded) memcpy(settings.data(), loaded.data(), loaded.size());
  return result;
}

int64_t Save(uint64_t* size, void** buffer) {
  if (!size || !buffer) return kUnknownError;
  *size = 0;
  *buffer = nullptr;
  const std::span<uint8_t> settings = SetupsSettings();
  if (settings.empty()) return kUnknownError;
  const Vector<uint8_t> file = MakeProfile(kThisBoard, settings);
  void* copy = file.empty() ? nullptr : PoolAllocate(file.size());
  if (!copy) return kUnknownError;
  memcpy(copy, file.data(), file.size());
  *buffer = copy;
  *size = file.size();
  return 0;
}

}  // namespace

[[nodiscard]] EFI_STATUS OpenUserProfilePage() {
  auto* door = LocateProtocol<VendorSetupProtocol>();
  return door ? door->RunUserProfilePage(UserProfileCallback) : EFI_NOT_FOUND;
}

int64_t EFIAPI UserProfileCallback(uint64_t operation, uint64_t* size, void** buffer) {
  if (operation == kLoad) return Load(size, buffer);
  return operation == kSave ? Save(size, buffer) : kUnknownError;
}

}  // namespace vboard
