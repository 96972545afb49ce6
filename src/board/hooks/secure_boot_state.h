// The state of secure boot's six key stores, as the board's secure-boot pages show it.
#pragma once

#include "platform/efi/signature_list.h"

// "dbx", "dbt", "dbr", "db", "KEK" and "PK": the bytes of "SecureVarPresent".
inline constexpr size_t kKeyStoreCount = 6;

// Whether the data is a chain of sound signature lists of the accepted kinds. It may end in bytes too few for the
// list that they begin, once a list was accepted. `count` (optional) receives the number of signatures.
[[nodiscard]] EFI_STATUS CountSignatureListEntries(const void* data, UINTN size, UINTN* count);

// Pushes "SecureVarPresent" and the five mode variables into the browser's copies.
void MirrorSecureBootState();
