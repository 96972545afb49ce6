// Gives a question its own copy of its IFR, so that options can be generated for it at run time.
#pragma once

#include "platform/efi/base.h"

struct ControlRecord;
struct EFI_IFR_OP_HEADER;

inline constexpr UINTN kGeneratedOptionSize = 28;

// Copies the control's conditions and question opcode, and points the control at the copy. Zeroed room for
// `optionCount` options and an END follows the returned opcode. Null, with the control unchanged, without memory.
EFI_IFR_OP_HEADER* CopyOpcodeWithOptionRoom(UINTN optionCount, ControlRecord& control);

// Frees every copy. For when the controls that point into them are gone.
void FreeOpcodeCopies();
