#pragma once

#include "forms/records/records.h"

// Like AddStringAllLanguages, but a text that was added before keeps its id. A package list never loses a string, so
// this is for texts that are made again whenever a page opens. Null gives kNoString.
EFI_STRING_ID ShareString(EFI_HII_HANDLE handle, const CHAR16* text);

// The same for a string of another package list, as it reads in the current language.
EFI_STRING_ID ShareStringOf(EFI_HII_HANDLE from, EFI_STRING_ID id, EFI_HII_HANDLE to);
