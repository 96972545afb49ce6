// Small questions to the firmware, and announcements to other drivers.
#pragma once

#include "platform/efi/hob.h"
#include "platform/efi/system.h"

// Installs the GUID on a new handle and removes it at once, so that everyone who watches for it runs.
[[nodiscard]] EFI_STATUS SignalProtocolEvent(const EFI_GUID& guid);

// A notify function that sets the byte (or bool) that `context` points to.
EFIAPI void SetFlagNotify(EFI_EVENT event, void* context);

// The vendor table, or null.
void* FindConfigurationTable(const EFI_GUID& guid);

// The boot mode that the early phase handed over; a full configuration when it left no list.
EFI_BOOT_MODE CurrentBootMode();

// Moves `*hob` on to the next capsule block; EFI_NOT_FOUND at the end of the list.
[[nodiscard]] EFI_STATUS FindNextCapsuleHob(const EFI_HOB_GENERIC_HEADER** hob);

// Asks the driver that manages `controller` for its name, or for that of its `child` (optional).
// The name belongs to that driver. `childMatched` (optional) tells whether `child` is a child of the controller.
bool GetDiskControllerName(EFI_HANDLE controller, EFI_HANDLE child, const CHAR16** name, bool* childMatched = nullptr);
