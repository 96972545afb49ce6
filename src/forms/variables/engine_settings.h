// The engine's own settings variable, VARIDX_ENGINE_SETTINGS: the stored passwords, which the password code owns, and
// the quiet-boot mode. Its layout is here, below the engine, because loading defaults must keep the passwords.
#pragma once

#include "platform/efi/base.h"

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
