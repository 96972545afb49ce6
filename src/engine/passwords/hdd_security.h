// The passwords of drives with ATA security.
#pragma once

#include "platform/efi/base.h"

struct ControlRecord;
struct EFI_IFR_OP_HEADER;

// What the board's drive driver puts on each drive with ATA security.
struct HddSecurityProtocol {
  static constexpr EFI_GUID kGuid = "F4F63529-281E-4040-A313-C1D6766384BE"_guid;
  using Self = HddSecurityProtocol;

  static constexpr uint16_t kSupported = 1, kEnabled = 2, kLocked = 4, kFrozen = 8, kAttemptsExhausted = 16;
  static constexpr uint32_t kUser = 0, kMaster = 1;
  static constexpr uint32_t kMasterAllowed = 1u << 16, kUserPasswordSet = 1u << 17;
  // Up to 32 characters, zero-filled.
  static constexpr size_t kPasswordSize = 33;
  enum BusKind : uint32_t { kBusIde = 0, kBusAhci = 1, kBusOther = 2 };

  EFI_NODISCARD EFI_STATUS(EFIAPI* ReturnSecurityStatus)(Self* self, uint16_t* status);
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetPassword)(Self* self, uint32_t control, uint8_t* password, uint32_t reserved);
  EFI_NODISCARD EFI_STATUS(EFIAPI* UnlockPassword)(Self* self, uint32_t control, uint8_t* password);
  EFI_NODISCARD EFI_STATUS(EFIAPI* DisablePassword)(Self* self, uint32_t control, uint8_t* password);
  EFI_NODISCARD EFI_STATUS(EFIAPI* FreezeLock)(Self* self);
  void* reserved;
  EFI_NODISCARD EFI_STATUS(EFIAPI* ReturnPasswordFlags)(Self* self, uint32_t* flags);
  void* deviceData;
  uint32_t busKind;
  // The engine stores the addresses of its drive count and list here.
  void* deviceCount;
  void* deviceList;
};
static_assert(sizeof(HddSecurityProtocol) == 88 && offsetof(HddSecurityProtocol, deviceCount) == 72);

// The drive driver installs this when drives may be unlocked.
inline constexpr EFI_GUID kHddUnlockReadyGuid = "AD77AE29-4C20-4FDD-8504-8176619B676A"_guid;
inline constexpr EFI_GUID kHddSecurityConfigGuid = "3DD0DE67-02D7-4129-914A-9F377CC34B0D"_guid;
inline constexpr CHAR16 kHddSecurityConfigName[] = u"IDESecDev";

// The variable "IDESecDev": what the drive-security forms show of the current drive.
struct HddSecurityConfig {
  uint16_t driveCount;
  uint16_t supported;
  uint16_t enabled;
  uint16_t locked;
  uint16_t frozen;
  uint16_t userPasswordSet;
  uint16_t masterPasswordSet;
  uint16_t showMasterPassword;
  uint16_t boardMasterPasswordSet;
  CHAR16 userPassword[32];
  CHAR16 masterPassword[32];
};
static_assert(sizeof(HddSecurityConfig) == 146);

// Makes the drive the current one, and fills in its state.
void FillHddSecurityConfig(HddSecurityConfig& config, UINTN driveIndex);

// Stores the drive's state in "IDESecDev". Gives its title as a string of the program's own; 0 without that drive.
uint16_t RefreshHddSecDevVariable(uint32_t driveIndex);

// The same for the cached variable and the current drive.
void RefreshHddSecurityConfig();

// For a question of that variable. EFI_SUCCESS when the current drive has the password that the question stands for
// and, with `verify`, it is this one.
[[nodiscard]] EFI_STATUS HddPasswordControlCheck(const EFI_IFR_OP_HEADER* question, const CHAR16* password,
                                                 bool verify);
// An empty password removes it. EFI_UNSUPPORTED for a question of any other variable.
[[nodiscard]] EFI_STATUS HddPasswordControlSet(const ControlRecord& question, const CHAR16* password);

// Asks for the passwords of locked drives, now and whenever more appear. Always false: it repairs the screen itself.
bool WatchHddSecurityProtocol();

// Locks the drives' security state until the next reset, so that nothing booted can set a password.
void EFIAPI FreezeHddSecurity();
