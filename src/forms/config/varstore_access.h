// Reads and writes the variable stores that other drivers own, through HII configuration strings.
#pragma once

#include "platform/bytes.h"
#include "platform/efi/base.h"
#include "platform/pool.h"

struct VariableRecord;

// True for a variable that is kept with GetVariable and SetVariable. All others go through the two calls below.
bool UsesVariableServices(uint32_t index, const VariableRecord& record);

// Asks for as many bytes as `data` holds, from `offset` on. On success they are zero-filled where the driver's answer
// was shorter; after a failure they hold anything.
[[nodiscard]] EFI_STATUS ExtractVarstoreData(const VariableRecord& record, UINTN offset, MutableBytes data);

// Writes `data` at the start of the store.
[[nodiscard]] EFI_STATUS RouteVarstoreData(const VariableRecord& record, ByteView data);

// Hands a finished configuration string to the driver that its header names.
[[nodiscard]] EFI_STATUS RouteConfiguration(const CHAR16* configuration);
