#include "forms/strings/hii_strings.h"

#include "forms/strings/hii_protocols.h"
#include "forms/strings/languages.h"
#include "forms/strings/platform_strings.h"
#include "lib/text.h"
#include "lib/variables.h"

namespace {

// Most strings fit, and then need one search of the package in place of two.
constexpr size_t kUsualStringLength = 127;
constexpr size_t kPrintCapacity = 1024;

bool LoadCurrentLanguage() {
  if (CurrentLanguage[0] != '\0') return true;
  const VariableData stored = ReadVariableAlloc(u"PlatformLang", kGlobalVariableGuid);
  if (stored) std::copy_n(stored.buffer.get(), std::min(stored.size, sizeof(CurrentLanguage) - 1), CurrentLanguage);
  return static_cast<bool>(stored);
}

// Calls `read(size, buffer)`, and again with a larger buffer if it asks for one.
template <class Read>
[[nodiscard]] EFI_STATUS ReadGrowing(UINTN& size, PoolPtr<CHAR16>& buffer, Read read) {
  if (!buffer) size = 0;
  const EFI_STATUS status = read(size, buffer.get());
  if (status != EFI_BUFFER_TOO_SMALL) return status;
  buffer = PoolString(size / sizeof(CHAR16));
  return buffer ? read(size, buffer.get()) : EFI_OUT_OF_RESOURCES;
}

template <class Read>
[[nodiscard]] EFI_STATUS ReadNewString(PoolPtr<CHAR16>& text, Read read) {
  text = PoolString(kUsualStringLength);
  UINTN size = (kUsualStringLength + 1) * sizeof(CHAR16);
  const EFI_STATUS status = ReadGrowing(size, text, read);
  if (EFI_ERROR(status)) text.reset();
  return status;
}

// The lookup of RFC 4646: the code itself, then the code without its last subtag, and so on.
PoolPtr<CHAR8> GetBestLanguage(std::string_view supported, std::string_view code) {
  while (!code.empty()) {
    for (std::string_view rest = supported; !rest.empty();) {
      const std::string_view language = TakeLanguage(rest);
      const auto [codeEnd, languageEnd] = std::mismatch(code.begin(), code.end(), language.begin(), language.end());
      if (codeEnd == code.end() && (languageEnd == language.end() || *languageEnd == '-')) {
        return DuplicateLanguage(language);
      }
    }
    const auto dash = std::find(code.rbegin(), code.rend(), '-');
    code.remove_suffix(dash == code.rend() ? code.size() : dash - code.rbegin() + 1);
  }
  return nullptr;
}

// Writes one text into a package list, a language at a time.
class StringWriter {
 public:
  StringWriter(EFI_HII_HANDLE handle, const CHAR16* text)
      : handle_(ResolveHiiHandle(handle)), text_(text), supported_(text ? GetSupportedLanguages(handle) : nullptr) {}

  bool Has(const CHAR8* language) const { return Match(language) != nullptr; }

  // Id 0 adds a string. Gives the id, or kNoString.
  EFI_STRING_ID Write(EFI_STRING_ID id, const CHAR8* language) const {
    const auto best = Match(language);
    if (!best) return kNoString;
    const EFI_STATUS status = id ? gHiiString->SetString(gHiiString, handle_, id, best.get(), text_, nullptr)
                                 : gHiiString->NewString(gHiiString, handle_, &id, best.get(), nullptr, text_, nullptr);
    return EFI_ERROR(status) ? kNoString : id;
  }

 private:
  PoolPtr<CHAR8> Match(const CHAR8* language) const {
    return supported_ ? GetBestLanguage(supported_.get(), language) : nullptr;
  }

  EFI_HII_HANDLE handle_;
  const CHAR16* text_;
  PoolPtr<CHAR8> supported_;
};

// Strings may be wanted before the POST screen has built the list. Its names are strings written through here.
std::span<const SetupLanguageEntry> SetupLanguages() {
  if (SetupLanguageCodes().empty()) BuildSetupLanguageList();
  return SetupLanguageCodes();
}

// Sets the text in every language but the one that made the id. Gives the first language that refuses the id, or null.
const CHAR8* WriteOtherLanguages(const StringWriter& writer, EFI_STRING_ID id, const CHAR8* creator) {
  const CHAR8* refusing = nullptr;
  for (const SetupLanguageEntry& entry : SetupLanguages()) {
    const CHAR8* language = entry.code.get();
    if (language == creator || writer.Write(id, language) != kNoString) continue;
    if (!refusing && writer.Has(language)) refusing = language;
  }
  return refusing;
}

// Adds the string in the first setup language that the package list has, and sets it in the others. Gives the id, or
// kNoString, and the first language that refused the id, if any.
EFI_STRING_ID AddStringEveryLanguage(const StringWriter& writer, const CHAR8*& refusing) {
  const auto languages = SetupLanguages();
  const auto first = std::find_if(languages.begin(), languages.end(),
                                  [&](const SetupLanguageEntry& entry) { return writer.Has(entry.code.get()); });
  if (first == languages.end()) return kNoString;
  const EFI_STRING_ID id = writer.Write(0, first->code.get());
  if (id != kNoString) refusing = WriteOtherLanguages(writer, id, first->code.get());
  return id;
}

}  // namespace

PoolPtr<CHAR16> GetHiiString(EFI_HII_HANDLE handle, EFI_STRING_ID id, const CHAR16* language) {
  if (EFI_ERROR(LocateHiiProtocols())) return nullptr;
  const auto givenCode = UnicodeToAsciiDuplicate(language);
  if (language ? !givenCode : !LoadCurrentLanguage()) return nullptr;
  const CHAR8* code = language ? givenCode.get() : CurrentLanguage;

  PoolPtr<CHAR16> text;
  const EFI_STATUS status = ReadNewString(
      text, [&](UINTN& size, CHAR16* buffer) { return GetStringForLanguage(handle, id, code, size, buffer); });
  for (const CHAR8* fallback : {"DEFAULT_LANGUAGE_CODE", kEnglish}) {
    if (text) break;
    IgnoreStatus(ReadNewString(text,
                               [&](UINTN& size, CHAR16* buffer) {
                                 return gHiiString->GetString(gHiiString, fallback, ResolveHiiHandle(handle), id,
                                                              buffer, &size, nullptr);
                               }),
                 "a language that fails leaves the text null, and the next one is tried");
  }
  // That is the answer to id 0, which forms use for a text that is left blank.
  if (!text && status == EFI_INVALID_PARAMETER) return PoolString(0);
  return text;
}

[[nodiscard]] EFI_STATUS GetHiiStringBuffer(EFI_HII_HANDLE handle, EFI_STRING_ID id, UINTN& size,
                                            PoolPtr<CHAR16>& buffer) {
  return ReadGrowing(size, buffer,
                     [&](UINTN& room, CHAR16* text) { return GetStringInPlatformLanguage(handle, id, room, text); });
}

EFI_STRING_ID AddStringAllLanguages(EFI_HII_HANDLE handle, const CHAR16* text) {
  const StringWriter writer(handle, text);
  const CHAR8* refusing = nullptr;
  const EFI_STRING_ID firstId = AddStringEveryLanguage(writer, refusing);

  // Some databases give a new id to one language only. The language that lacks it then makes one for all.
  const EFI_STRING_ID secondId = refusing ? writer.Write(0, refusing) : kNoString;
  if (secondId == kNoString) return firstId;
  WriteOtherLanguages(writer, secondId, refusing);
  return secondId;
}

EFI_STRING_ID UpdateStringAllLanguages(EFI_HII_HANDLE handle, EFI_STRING_ID id, const CHAR16* text) {
  const StringWriter writer(handle, text);
  for (const SetupLanguageEntry& entry : SetupLanguages()) {
    const EFI_STRING_ID written = writer.Write(id, entry.code.get());
    if (written != kNoString) id = written;
  }
  return id;
}

[[nodiscard]] EFI_STATUS SetStringPrintAllLanguagesVa(EFI_HII_HANDLE handle, EFI_STRING_ID id, const CHAR16* format,
                                                      FormatArguments arguments) {
  CHAR16 text[kPrintCapacity] = {};
  FormatUnicodeVa(text, kPrintCapacity, format, arguments);
  if (const EFI_STATUS status = LocateHiiString(); EFI_ERROR(status)) return status;

  handle = ResolveHiiHandle(handle);
  CHAR8 probe = '\0';
  UINTN size = 0;
  const EFI_STATUS status = gHiiString->GetLanguages(gHiiString, handle, &probe, &size);
  if (status != EFI_BUFFER_TOO_SMALL) return status;
  const auto supported = GetSupportedLanguages(handle);
  if (!supported) return EFI_OUT_OF_RESOURCES;

  for (std::string_view rest = supported.get(); !rest.empty();) {
    const auto language = DuplicateLanguage(TakeLanguage(rest));
    if (!language || EFI_ERROR(gHiiString->SetString(gHiiString, handle, id, language.get(), text, nullptr))) break;
  }
  return EFI_SUCCESS;
}

EFI_STRING_ID SetHiiStringForLanguage(EFI_HII_HANDLE handle, EFI_STRING_ID id, const CHAR16* language,
                                      const CHAR16* text) {
  const auto code = UnicodeToAsciiDuplicate(language);
  return code ? StringWriter(handle, text).Write(id, code.get()) : kNoString;
}
