// How a driver, while it is being called, reads and changes the browser's copy of its stores.
#pragma once

#include "forms/config/config_strings.h"
#include "platform/efi/hii.h"
#include "platform/pool.h"

// The results are configuration text without a header: "OFFSET=0&WIDTH=2&VALUE=01ff". Only the cache changes.
[[nodiscard]] EFI_STATUS EFIAPI BrowserCallback(const EFI_FORM_BROWSER2_PROTOCOL* self, UINTN* resultsSize,
                                                EFI_STRING results, BOOLEAN retrieve, const EFI_GUID* variableGuid,
                                                const CHAR16* variableName);

// The header, followed by the whole store as one block. `request` holds the header going in, and the request coming
// out. The same request for the same bytes just after a too small buffer gets the same conversion again.
[[nodiscard]] EFI_STATUS VarstoreToConfig(const VariableRecord& record, ByteView bytes, ConfigText& request,
                                          PoolPtr<CHAR16>& configuration);

// Applies each block of the configuration at its offset, and passes over all other keys. EFI_INVALID_PARAMETER, with
// the earlier blocks applied, for one that is malformed or reaches beyond the store.
[[nodiscard]] EFI_STATUS ConfigToVarstore(MutableBytes store, const CHAR16* configuration);
