// The user and administrator passwords, and the access level that they give.
#pragma once

#include <optional>

#include "base/state.h"
#include "platform/pool.h"

struct ControlRecord;

inline constexpr EFI_GUID kEngineSettingsGuid = "C811FA38-42C8-4579-A9BB-60E94EDDFB34"_guid;
inline constexpr CHAR16 kEngineSettingsName[] = u"OXAZULSetup";

enum class QuietBootMode : uint8_t { Off = 0, Centred = 1, Fitted = 2 };

inline constexpr size_t kMaxPasswordLength = 20;

#pragma pack(push, 1)
struct EngineSettings {
  CHAR16 userPassword[kMaxPasswordLength];  // encoded; all zero: none
  CHAR16 adminPassword[kMaxPasswordLength];
  QuietBootMode quietBoot;
};
#pragma pack(pop)
static_assert(sizeof(EngineSettings) == 81);

// From the cache, else from storage. Nothing when the variable is missing or has another size.
std::optional<EngineSettings> GetEngineSettings();
QuietBootMode GetQuietBootMode();

inline constexpr uint32_t kUserPasswordSet = 1;
inline constexpr uint32_t kAdminPasswordSet = 2;
uint32_t GetPasswordMask();

// The stored form of a password, as a new field of `sizeInBytes`: all zero for an empty one. Null when out of memory.
PoolPtr<CHAR16> EncodePassword(const CHAR16* password, UINTN sizeInBytes);
void EncodePasswordDefault(CHAR16* password, UINTN sizeInBytes);

// Whether a password question holds a value.
bool IsPasswordControlSet(const ControlRecord& control);

// Asks until a password is right, which sets AccessLevel, or until `attempts` wrong ones were given.
Access PromptPostPassword(UINTN& attempts);
[[nodiscard]] EFI_STATUS SetSystemAccess(Access level);
