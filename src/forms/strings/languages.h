// The languages that setup offers.
#pragma once

#include <span>

#include "platform/efi/hii.h"
#include "platform/pool.h"

struct SetupLanguageEntry {
  PoolPtr<CHAR8> code;  // "en-US"; neither code is ever null
  PoolPtr<CHAR16> wideCode;
  PoolPtr<CHAR16> name;  // in the language itself; null without the program's strings
  EFI_STRING_ID nameId;  // that name, as a string of the program's own that reads the same in every language
};

// In the order of "PlatformLangCodes". Empty until it is built. The names are looked up and added to the program's
// strings at the first call after the list was built: a boot straight to the loader never shows them.
std::span<SetupLanguageEntry> SetupLanguageList();

// The same list, whose names may not have been looked up yet: for what needs only the codes.
std::span<const SetupLanguageEntry> SetupLanguageCodes();

// Builds the list anew, unless it was built from the same codes. Without "PlatformLangCodes" it holds the platform
// language, and without that, English.
void BuildSetupLanguageList();
