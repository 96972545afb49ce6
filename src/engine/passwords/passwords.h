// The user and administrator passwords, and the access level that they give.
#pragma once

#include <optional>

#include "base/state.h"
#include "forms/variables/engine_settings.h"
#include "platform/pool.h"

struct ControlRecord;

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
EFI_STATUS SetSystemAccess(Access level);
