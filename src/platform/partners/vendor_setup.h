// The door through which the board maker's code, inside this driver and outside it, reaches setup's variables and
// boxes without linking against the engine. Installed at each graphical setup entry; before that it cannot be found.
#pragma once

#include "platform/efi/base.h"
#include "platform/efi/hii.h"

template <class T>
class Vector;
using VarCacheEntry = Vector<uint8_t>;  // as the engine has it
struct OffsetList;
struct MessageDescriptor;

// Both point at the engine's live data: the caller neither copies nor frees them.
struct VendorVariableTables {
  VarCacheEntry* cache;         // indexed by variable index
  const OffsetList* variables;  // of VariableRecord
};

// Supplied by the driver that knows the profile format.
using UserProfileCallback = int64_t(EFIAPI*)(uint64_t operation, uint64_t* size, void** buffer);

// A bare table of functions: no revision, and the instance is not passed.
struct VendorSetupProtocol {
  static constexpr EFI_GUID kGuid = "451175CF-377B-4BBC-B0C3-F592C4920871"_guid;
  // Signalled each time the table is installed, for drivers that wait for it.
  static constexpr EFI_GUID kInstalledGuid = "56A12F31-1AE8-47E8-AB28-4AAF6BDAA834"_guid;

  EFI_NODISCARD EFI_STATUS(EFIAPI* GetVariableTables)(VendorVariableTables* tables);
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetVariableByIndex)(uint32_t index, const void* data, uint64_t size);
  // A new pool copy that the caller frees, or null.
  void*(EFIAPI* GetVariableByIndex)(uint32_t index, uint64_t* size);
  // The user's choice, or 255 when no box could be shown.
  uint8_t(EFIAPI* ShowMessageBoxByIds)(const MessageDescriptor* message, uint8_t type);
  // The live cache buffer: bytes written into it are saved with the next save. Valid only during setup.
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetVariableByName)(const CHAR16* name, const EFI_GUID* guid, void** buffer,
                                                      uint64_t* size);
  uint64_t(EFIAPI* GetEditKeyFlags)();
  UINTN(EFIAPI* Reserved)();
  // `capacity` is in characters, without the terminator.
  UINTN(EFIAPI* ShowEditBox)
  (EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID prompt, CHAR16* text, UINTN capacity);
  EFI_NODISCARD EFI_STATUS(EFIAPI* RunUserProfilePage)(UserProfileCallback callback);
  void(EFIAPI* LoadDefaultsFromInterface)();
};
static_assert(sizeof(VendorSetupProtocol) == 10 * sizeof(void*));
