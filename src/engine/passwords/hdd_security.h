// The passwords of drives with ATA security.
#pragma once

#include "platform/efi/base.h"

struct ControlRecord;
struct EFI_IFR_OP_HEADER;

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
EFI_STATUS HddPasswordControlCheck(const EFI_IFR_OP_HEADER* question, const CHAR16* password, bool verify);
// An empty password removes it. EFI_UNSUPPORTED for a question of any other variable.
EFI_STATUS HddPasswordControlSet(const ControlRecord& question, const CHAR16* password);

// Asks for the passwords of locked drives, now and whenever more appear. Always false: it repairs the screen itself.
bool WatchHddSecurityProtocol();

// Locks the drives' security state until the next reset, so that nothing booted can set a password.
void EFIAPI FreezeHddSecurity();
