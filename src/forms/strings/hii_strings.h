// Reading and writing the strings of package lists. Every function takes kEngineStrings for the program's own.
#pragma once

#include "forms/records/records.h"
#include "lib/format.h"
#include "platform/pool.h"

// The language that GetHiiString uses: "PlatformLang" as first read, until the screens put another code here.
inline constinit CHAR8 CurrentLanguage[40] = {};

// In `language`, or else the current one; falls back to the platform language, English, and whatever the package list
// has. Null when there is no such string.
PoolPtr<CHAR16> GetHiiString(EFI_HII_HANDLE handle, EFI_STRING_ID id, const CHAR16* language = nullptr);

// Reads the string in the platform language into a buffer of `size` bytes, which is replaced when it is too small.
[[nodiscard]] EFI_STATUS GetHiiStringBuffer(EFI_HII_HANDLE handle, EFI_STRING_ID id, UINTN& size,
                                            PoolPtr<CHAR16>& buffer);

// Adds a string that reads the same in every setup language. Gives kNoString when it cannot.
EFI_STRING_ID AddStringAllLanguages(EFI_HII_HANDLE handle, const CHAR16* text);

// Sets the text in every setup language. Id 0 adds a string, and stays 0 when that fails.
EFI_STRING_ID UpdateStringAllLanguages(EFI_HII_HANDLE handle, EFI_STRING_ID id, const CHAR16* text);

// Sets a formatted text, cut at 1023 characters, in every language of the package list.
[[nodiscard]] EFI_STATUS SetStringPrintAllLanguagesVa(EFI_HII_HANDLE handle, EFI_STRING_ID id, const CHAR16* format,
                                                      FormatArguments arguments);

template <class... Arguments>
[[nodiscard]] EFI_STATUS SetStringPrintAllLanguages(EFI_HII_HANDLE handle, EFI_STRING_ID id, const CHAR16* format,
                                                    const Arguments&... arguments) {
  return SetStringPrintAllLanguagesVa(handle, id, format, PackFormatArguments(arguments...));
}

// Sets the text in the package list's best match for the language; id 0 adds a string. Gives the id, or kNoString.
EFI_STRING_ID SetHiiStringForLanguage(EFI_HII_HANDLE handle, EFI_STRING_ID id, const CHAR16* language,
                                      const CHAR16* text);
