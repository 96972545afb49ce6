// Reads and writes the variable stores that other drivers own, through HII configuration strings.
#pragma once

#include "platform/bytes.h"
#include "platform/efi/base.h"
#include "platform/pool.h"

struct VariableRecord;

// True for a variable that is kept with GetVariable and SetVariable. All others go through the two calls below.
bool UsesVariableServices(uint32_t index, const VariableRecord& record);

// On success `data` holds `width` bytes, zero-filled where the driver's answer was shorter.
[[nodiscard]] EFI_STATUS ExtractVarstoreData(const VariableRecord& record, PoolPtr<uint8_t>& data, UINTN offset,
                                             UINTN width);

// Writes `data` at the start of the store.
[[nodiscard]] EFI_STATUS RouteVarstoreData(const VariableRecord& record, ByteView data);

// Hands a finished configuration string to the driver that its header names.
[[nodiscard]] EFI_STATUS RouteConfiguration(const CHAR16* configuration);
