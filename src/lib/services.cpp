#include "lib/services.h"

#include <span>

#include "platform/efi/driver_model.h"
#include "platform/efi/storage.h"
#include "platform/protocol.h"

namespace {

template <class ComponentName>
bool AskForName(EFI_HANDLE driver, EFI_HANDLE controller, EFI_HANDLE child, const CHAR8* language,
                const CHAR16** name) {
  ComponentName* names = HandleProtocol<ComponentName>(driver);
  return names && !EFI_ERROR(names->GetControllerName(names, controller, child, language, name));
}

bool AskDriverForName(EFI_HANDLE driver, EFI_HANDLE controller, EFI_HANDLE child, const CHAR16** name) {
  return AskForName<EFI_COMPONENT_NAME2_PROTOCOL>(driver, controller, child, "en-US", name) ||
         AskForName<EFI_COMPONENT_NAME2_PROTOCOL>(driver, controller, child, "en", name) ||
         AskForName<EFI_COMPONENT_NAME_PROTOCOL>(driver, controller, child, "eng", name);
}

bool AskUsersOfProtocol(const EFI_GUID& protocol, EFI_HANDLE controller, EFI_HANDLE child, const CHAR16** name,
                        bool* childMatched) {
  PoolPtr<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY[]> users;
  UINTN count = 0;
  if (EFI_ERROR(gBS->OpenProtocolInformation(controller, &protocol, Out(users), &count))) return false;
  for (const auto& user : std::span(users.get(), count)) {
    if (user.Attributes != (child ? EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER : EFI_OPEN_PROTOCOL_BY_DRIVER)) continue;
    if (child && user.ControllerHandle != child) continue;
    if (child && childMatched) *childMatched = true;
    if (AskDriverForName(user.AgentHandle, controller, child, name)) return true;
  }
  return false;
}

}  // namespace

[[nodiscard]] EFI_STATUS SignalProtocolEvent(const EFI_GUID& guid) {
  EFI_HANDLE handle = nullptr;
  if (!EFI_ERROR(gBS->InstallProtocolInterface(&handle, &guid, EFI_NATIVE_INTERFACE, nullptr))) {
    IgnoreStatus(gBS->UninstallProtocolInterface(handle, &guid, nullptr),
                 "released on the way out: nothing is left to undo");
  }
  return EFI_SUCCESS;
}

EFIAPI void SetFlagNotify(EFI_EVENT, void* context) {
  if (context) *static_cast<volatile uint8_t*>(context) = 1;
}

void* FindConfigurationTable(const EFI_GUID& guid) {
  for (const auto& table : std::span(gST->ConfigurationTable, gST->NumberOfTableEntries)) {
    if (table.VendorGuid == guid) return table.VendorTable;
  }
  return nullptr;
}

EFI_BOOT_MODE CurrentBootMode() {
  const auto* handOff = static_cast<const EFI_HOB_HANDOFF_INFO_TABLE*>(FindConfigurationTable(kHobListGuid));
  return handOff ? handOff->BootMode : BOOT_WITH_FULL_CONFIGURATION;
}

[[nodiscard]] EFI_STATUS FindNextCapsuleHob(const EFI_HOB_GENERIC_HEADER** hob) {
  if (!hob || !*hob) return EFI_INVALID_PARAMETER;
  for (const auto* at = *hob; at->HobType != EFI_HOB_TYPE_END_OF_HOB_LIST && at->HobLength >= sizeof *at;) {
    at = reinterpret_cast<const EFI_HOB_GENERIC_HEADER*>(reinterpret_cast<const uint8_t*>(at) + at->HobLength);
    if (at->HobType == EFI_HOB_TYPE_UEFI_CAPSULE) {
      *hob = at;
      return EFI_SUCCESS;
    }
  }
  return EFI_NOT_FOUND;
}

bool GetDiskControllerName(EFI_HANDLE controller, EFI_HANDLE child, const CHAR16** name, bool* childMatched) {
  if (childMatched) *childMatched = false;
  PoolPtr<EFI_GUID*[]> protocols;
  UINTN count = 0;
  if (EFI_ERROR(gBS->ProtocolsPerHandle(controller, Out(protocols), &count))) return false;
  for (const EFI_GUID* protocol : std::span(protocols.get(), count)) {
    // Disk I/O is opened by the partition and file-system drivers, whose names say nothing about the drive.
    if (*protocol == EFI_DISK_IO_PROTOCOL::kGuid) continue;
    if (AskUsersOfProtocol(*protocol, controller, child, name, childMatched)) return true;
  }
  return false;
}
