// How every road that writes a new firmware ends: the machine resets into it.
#pragma once

#include "platform/efi/system.h"

// Locks the keyboard, says that the update worked and resets cold, after 5 s at the latest even while the message
// waits for the user. Does not return.
[[noreturn]] void ResetAfterFirmwareUpdate();

// A cold reset, as a timer's notify function.
void EFIAPI ResetSystemColdCallback(EFI_EVENT event, void* context);
