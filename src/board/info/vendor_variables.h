// How the board reaches setup's variables: through the vendor door, as the board maker's other drivers do.
#pragma once

#include "forms/variables/variable_index.h"
#include "platform/bytes.h"
#include "platform/partners/vendor_setup.h"
#include "platform/protocol.h"

// Null before the first graphical setup entry of the boot, which installs the door.
inline VendorSetupProtocol* FindVendorSetup() { return LocateProtocol<VendorSetupProtocol>(); }

// The cached bytes that the next save writes; empty without the door or without such a variable.
inline MutableBytes LiveSetupVariable(VendorSetupProtocol& door, const CHAR16* name, const EFI_GUID& guid) {
  void* buffer = nullptr;
  uint64_t size = 0;
  if (EFI_ERROR(door.GetVariableByName(name, &guid, &buffer, &size)) || !buffer) return {};
  return {static_cast<uint8_t*>(buffer), size};
}

// The parts of "Setup" that the board's handlers keep in step with the platform.
struct SetupVariable {
  uint8_t reserved1[9];
  uint8_t tpmState[29];  // 9 to 37, as the platform's TPM driver reports it
  uint8_t reserved2[2];
  uint8_t firmwareTpm;  // not 0: the processor's own TPM may stand in for a discrete one
  uint8_t reserved3[382];
  uint8_t csmChoice;  // not 0: decides `csm` at the next save
  uint8_t csm;
  uint8_t reserved4[4];
  uint8_t csmOptions[5];  // what the CSM brings up; see AdjustCsmOnSave
  uint8_t reserved5[7];
};
static_assert(sizeof(SetupVariable) == 441);
static_assert(offsetof(SetupVariable, tpmState) == 9 && offsetof(SetupVariable, firmwareTpm) == 40);
static_assert(offsetof(SetupVariable, csmChoice) == 423 && offsetof(SetupVariable, csm) == 424);
static_assert(offsetof(SetupVariable, csmOptions) == 429);

inline constexpr uint8_t kCsmEnabled = 1;
inline constexpr uint8_t kCsmDisabled = 2;

// The vendor of "SecureBootSetup" and "SecureVarPresent".
inline constexpr EFI_GUID kSecureBootVariablesGuid = "7B59104A-C00D-4158-87FF-F04D6396A915"_guid;
