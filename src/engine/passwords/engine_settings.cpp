#include <algorithm>

#include "engine/passwords/passwords.h"
#include "forms/variables/variable_cache.h"
#include "lib/variables.h"

namespace {

constexpr EFI_GUID kSystemAccessGuid = "E770BB69-BCB4-4D04-9E97-23FF9456FEAC"_guid;

// The cache is read in place: a lack of memory must not look like a lack of passwords.
ByteView ViewSettings(VarCacheEntry& stored) {
  const ByteView cached = VariableCache->Bytes(VARIDX_ENGINE_SETTINGS);
  if (cached.size() == sizeof(EngineSettings)) return cached;
  stored = ReadVariableByIndex(VARIDX_ENGINE_SETTINGS);
  return stored;
}

bool IsSet(ByteView password) {
  return std::any_of(password.begin(), password.end(), [](uint8_t byte) { return byte != 0; });
}

}  // namespace

std::optional<EngineSettings> GetEngineSettings() {
  VarCacheEntry stored;
  const ByteView bytes = ViewSettings(stored);
  return bytes.size() == sizeof(EngineSettings) ? ReadAt<EngineSettings>(bytes, 0) : std::nullopt;
}

QuietBootMode GetQuietBootMode() {
  VarCacheEntry stored;
  return ReadAt<QuietBootMode>(ViewSettings(stored), offsetof(EngineSettings, quietBoot)).value_or(QuietBootMode::Off);
}

uint32_t GetPasswordMask() {
  const auto settings = GetEngineSettings();
  if (!settings) return 0;
  return (IsSet(ViewBytes(settings->userPassword, sizeof(settings->userPassword))) ? kUserPasswordSet : 0) |
         (IsSet(ViewBytes(settings->adminPassword, sizeof(settings->adminPassword))) ? kAdminPasswordSet : 0);
}

[[nodiscard]] EFI_STATUS SetSystemAccess(Access level) {
  AccessLevel = level;
  if (level == Access::None) return EFI_SUCCESS;
  const uint8_t isUser = level == Access::User;
  return WriteVariable(u"SystemAccess", kSystemAccessGuid, kVolatileBootVariable, BytesOf(isUser));
}
