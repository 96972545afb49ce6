// The engine's fixed questions and notices, and the modal box that shows one: the forms ask the user through these.
#pragma once

#include "platform/efi/hii.h"
#include "platform/efi/ifr.h"

struct MessageDescriptor {
  EFI_IFR_OP_HEADER header = {};  // lets a message box's record point here as if to an opcode
  EFI_STRING_ID title = 0;        // of the program's own strings; 0 for none, kNoString for a blank one
  EFI_HII_HANDLE handle = nullptr;
  EFI_STRING_ID message = 0;
};

enum class EngineMessage {
  LoadPreviousValues,
  LoadFailSafeDefaults,
  LoadOptimizedDefaults,
  SaveValues,
  SaveAndExit,
  ExitWithoutSaving,
  SaveAndReset,
  ResetWithoutSaving,
  GeneralHelp,
  SaveUserDefaults,
  RestoreUserDefaults,
  InvalidPassword,
  ClearOldPassword,
  ClearOldPrefix,
  ShellUnderSecureBoot,
  InvalidInputRange,
  ReservedBootOption,
  BootOptionNameReserved,
  BootOptionIncomplete,
  DriverOptionIncomplete,
};

const MessageDescriptor& GetEngineMessage(EngineMessage message);

inline constexpr uint8_t kNoAnswer = 0xFF;

// `type` is one of MessageBoxButtons. Gives the button chosen, counted from 0, or kNoAnswer when no box could be made.
uint8_t ShowMessageBoxFromDescriptor(const MessageDescriptor& descriptor, uint8_t type);
