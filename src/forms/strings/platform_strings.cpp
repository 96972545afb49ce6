#include "forms/strings/platform_strings.h"

#include "base/state.h"
#include "forms/strings/hii_protocols.h"
#include "lib/variables.h"
#include "platform/global.h"

namespace {

// Enough for nearly every package list, so that one call will do.
constexpr UINTN kUsualLanguageListSize = 128;

constinit Global<VariableData> gPlatformLanguage;

bool Accepts(std::string_view candidate, std::string_view language) {
  const auto difference = std::mismatch(candidate.begin(), candidate.end(), language.begin(), language.end()).first;
  if (difference == candidate.begin()) return false;
  return difference == candidate.end() || std::find(candidate.begin(), difference + 1, '-') != difference + 1;
}

[[nodiscard]] EFI_STATUS GetStringPreferring(EFI_HII_HANDLE handle, EFI_STRING_ID id, const CHAR8* language,
                                             UINTN& size, CHAR16* buffer) {
  const auto supported = GetSupportedLanguages(handle);
  if (!supported) return EFI_NOT_FOUND;
  const auto best =
      MatchBestLanguage(supported.get(), {language, GetPlatformLanguage(false), kEnglish, supported.get()});
  if (!best) return EFI_NOT_FOUND;
  const EFI_STATUS status =
      gHiiString->GetString(gHiiString, best.get(), ResolveHiiHandle(handle), id, buffer, &size, nullptr);
  return status == EFI_INVALID_LANGUAGE ? GetStringAnyLanguage(handle, id, supported.get(), size, buffer) : status;
}

}  // namespace

PoolPtr<CHAR8> DuplicateLanguage(std::string_view code) {
  auto copy = PoolString<CHAR8>(code.size());
  if (copy) std::copy(code.begin(), code.end(), copy.get());
  return copy;
}

EFI_HII_HANDLE ResolveHiiHandle(EFI_HII_HANDLE handle) { return handle == kEngineStrings ? EngineHiiHandle : handle; }

const CHAR8* GetPlatformLanguage(bool refresh) {
  if (refresh || !*gPlatformLanguage) *gPlatformLanguage = ReadVariableAlloc(u"PlatformLang", kGlobalVariableGuid);
  return *gPlatformLanguage ? reinterpret_cast<const CHAR8*>(gPlatformLanguage->buffer.get()) : kEnglish;
}

PoolPtr<CHAR8> GetSupportedLanguages(EFI_HII_HANDLE handle) {
  if (EFI_ERROR(LocateHiiString())) return nullptr;
  UINTN size = kUsualLanguageListSize;
  PoolPtr<CHAR8> languages;
  const auto read = [&] {
    languages = PoolString<CHAR8>(size);
    if (!languages) return EFI_OUT_OF_RESOURCES;
    return gHiiString->GetLanguages(gHiiString, ResolveHiiHandle(handle), languages.get(), &size);
  };
  EFI_STATUS status = read();
  if (status == EFI_BUFFER_TOO_SMALL) status = read();
  if (EFI_ERROR(status) || *languages == '\0') return nullptr;
  return languages;
}

PoolPtr<CHAR8> MatchBestLanguage(std::string_view supported, std::initializer_list<std::string_view> candidates) {
  for (std::string_view candidateList : candidates) {
    const std::string_view candidate = TakeLanguage(candidateList);
    for (std::string_view rest = supported; !rest.empty();) {
      const std::string_view language = TakeLanguage(rest);
      if (Accepts(candidate, language)) return DuplicateLanguage(language);
    }
  }
  return nullptr;
}

[[nodiscard]] EFI_STATUS GetStringAnyLanguage(EFI_HII_HANDLE handle, EFI_STRING_ID id, std::string_view supported,
                                              UINTN& size, CHAR16* buffer) {
  if (EFI_ERROR(LocateHiiString())) return EFI_NOT_FOUND;
  EFI_STATUS status = EFI_INVALID_LANGUAGE;
  while (status == EFI_INVALID_LANGUAGE && !supported.empty()) {
    const auto language = DuplicateLanguage(TakeLanguage(supported));
    if (!language) return EFI_OUT_OF_RESOURCES;
    status = gHiiString->GetString(gHiiString, language.get(), ResolveHiiHandle(handle), id, buffer, &size, nullptr);
  }
  return status;
}

[[nodiscard]] EFI_STATUS GetStringInPlatformLanguage(EFI_HII_HANDLE handle, EFI_STRING_ID id, UINTN& size,
                                                     CHAR16* buffer) {
  GetPlatformLanguage(true);
  return GetStringPreferring(handle, id, "", size, buffer);
}

[[nodiscard]] EFI_STATUS GetStringForLanguage(EFI_HII_HANDLE handle, EFI_STRING_ID id, const CHAR8* language,
                                              UINTN& size, CHAR16* buffer) {
  return GetStringPreferring(handle, id, language ? language : "", size, buffer);
}
