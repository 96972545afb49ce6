// Choosing among a package list's languages. Language lists are ASCII codes with ';' between them.
#pragma once

#include <initializer_list>
#include <string_view>

#include "forms/records/records.h"
#include "platform/pool.h"

inline constexpr CHAR8 kEnglish[] = "en-US";

// Takes the first code off a list.
inline std::string_view TakeLanguage(std::string_view& list) {
  const size_t length = std::find(list.begin(), list.end(), ';') - list.begin();
  const std::string_view code(list.data(), length);
  list.remove_prefix(std::min(length + 1, list.size()));
  return code;
}

// A terminated copy of a code, as the protocols want it.
PoolPtr<CHAR8> DuplicateLanguage(std::string_view code);

// The real handle for kEngineStrings; any other handle unchanged.
EFI_HII_HANDLE ResolveHiiHandle(EFI_HII_HANDLE handle);

// "PlatformLang" as last read, or English when it cannot be read. The text lasts until the next refresh.
const CHAR8* GetPlatformLanguage(bool refresh);

// Null when the package list has no strings.
PoolPtr<CHAR8> GetSupportedLanguages(EFI_HII_HANDLE handle);

// The first supported language that suits a candidate, trying the candidates in order; null when none does. The
// candidate "en-US" accepts "en" and "en-GB", and "en" accepts "en-US".
PoolPtr<CHAR8> MatchBestLanguage(std::string_view supported, std::initializer_list<std::string_view> candidates);

// These three read like the protocol's GetString: `size` is in bytes, and EFI_BUFFER_TOO_SMALL tells the size needed.

// In the first language of the list that has the string.
[[nodiscard]] EFI_STATUS GetStringAnyLanguage(EFI_HII_HANDLE handle, EFI_STRING_ID id, std::string_view supported,
                                              UINTN& size, CHAR16* buffer);
// In the best match for the stored platform language, for English, or else any language.
[[nodiscard]] EFI_STATUS GetStringInPlatformLanguage(EFI_HII_HANDLE handle, EFI_STRING_ID id, UINTN& size,
                                                     CHAR16* buffer);
// The same, but `language` is tried first.
[[nodiscard]] EFI_STATUS GetStringForLanguage(EFI_HII_HANDLE handle, EFI_STRING_ID id, const CHAR8* language,
                                              UINTN& size, CHAR16* buffer);
