// How the board reaches setup's variables: through the vendor door, as the board maker's other drivers do.
#pragma once

#include "board/info/setup_bytes.h"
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

// Bytes 9 to 37 of "Setup", as the platform's TPM driver reports them; no question of the board's forms shows them.
inline constexpr size_t kTpmStateByte = 9;
inline constexpr size_t kTpmStateSize = 29;

// The parts of "Setup" that the board's handlers keep in step with the platform.
struct SetupVariable {
  uint8_t reserved1[kTpmStateByte];
  uint8_t tpmState[kTpmStateSize];
  uint8_t reserved2[setup_bytes::firmwareTpm - kTpmStateByte - kTpmStateSize];
  uint8_t firmwareTpm;  // not 0: the processor's own TPM may stand in for a discrete one
  uint8_t reserved3[setup_bytes::csmChoice - setup_bytes::firmwareTpm - 1];
  uint8_t csmChoice;  // not 0: decides `csm` at the next save
  uint8_t csm;
  uint8_t reserved4[setup_bytes::legacyBootFilter - setup_bytes::csm - 1];
  // What the CSM brings up, from legacyBootFilter to otherRom; see AdjustCsmOnSave.
  uint8_t csmOptions[setup_bytes::otherRom - setup_bytes::legacyBootFilter + 1];
  uint8_t reserved5[kSetupSize - setup_bytes::otherRom - 1];
};
static_assert(sizeof(SetupVariable) == kSetupSize);
static_assert(offsetof(SetupVariable, csmChoice) == setup_bytes::csmChoice &&
              offsetof(SetupVariable, csm) == setup_bytes::csm);

inline constexpr uint8_t kCsmEnabled = 1;
inline constexpr uint8_t kCsmDisabled = 2;

// The vendor of "SecureBootSetup" and "SecureVarPresent".
inline constexpr EFI_GUID kSecureBootVariablesGuid = "7B59104A-C00D-4158-87FF-F04D6396A915"_guid;
