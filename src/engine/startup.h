// Start-up and tear-down of the engine, and the two doors into setup.
#pragma once

#include "platform/efi/base.h"

struct EFI_SYSTEM_TABLE;

// Registers the program's strings, loads the setup data and the variable cache, installs the engine's protocols and
// starts waiting for the consoles. After a failure nothing of the driver stays registered anywhere.
[[nodiscard]] EFI_STATUS SetupEngineEntryPoint(EFI_HANDLE imageHandle, EFI_SYSTEM_TABLE* systemTable);

// Closes the forms, frees them and the variable cache, and clears the text console. Returns `status`, so that a failing
// caller can return the result.
[[nodiscard]] EFI_STATUS SetupEngineCleanup(EFI_STATUS status);

// Runs the setup program once.
[[nodiscard]] EFI_STATUS RunSetup();

// Announces setup to other drivers and asks for the setup password. Only the first call of a boot does anything.
void NotifySetupEnter();
