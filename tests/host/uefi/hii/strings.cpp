// String packages, and the HII String protocol.
#include <strings.h>

#include "platform/bytes.h"
#include "tests/host/uefi/handles.h"
#include "tests/host/uefi/hii/database.h"
#include "tests/host/uefi/services.h"

namespace host {
namespace {

using Self = const EFI_HII_STRING_PROTOCOL;

constexpr EFI_STRING_ID kLanguageNameId = 1;

EFI_HII_STRING_PROTOCOL gProtocol;

template <typename Char>
std::basic_string<Char> ReadText(ByteReader& in) {
  std::basic_string<Char> text;
  while (const Char next = in.Read<Char>()) text += next;
  return text;
}

// A package's language may be followed by those that it also serves.
std::string PrimaryLanguage(const StringPackage& package) {
  return package.language.substr(0, package.language.find(';'));
}

StringTable* FindLanguage(StoredList& list, const char* language) {
  for (StringPackage& package : list.languages) {
    if (strcasecmp(PrimaryLanguage(package).c_str(), language) == 0) return &package.strings;
  }
  return nullptr;
}

EFI_STRING_ID LastId(const StoredList& list) {
  EFI_STRING_ID last = 0;
  for (const StringPackage& package : list.languages) {
    if (!package.strings.empty()) last = std::max(last, package.strings.rbegin()->first);
  }
  return last;
}

// The list's other languages get an empty string under the new id.
EFI_STATUS NewString(Self*, EFI_HII_HANDLE handle, EFI_STRING_ID* id, const CHAR8* language, const CHAR16* languageName,
                     const CHAR16* text, const EFI_FONT_INFO*) {
  if (handle == nullptr || id == nullptr || language == nullptr || text == nullptr) return EFI_INVALID_PARAMETER;
  StoredList* list = FindPackageList(handle);
  if (list == nullptr) return EFI_NOT_FOUND;
  if (!FindLanguage(*list, language))
    list->languages.push_back({language, {{kLanguageNameId, languageName ? languageName : u""}}});
  if (LastId(*list) == UINT16_MAX) return EFI_OUT_OF_RESOURCES;
  *id = LastId(*list) + 1;
  for (StringPackage& package : list->languages) package.strings[*id] = u"";
  (*FindLanguage(*list, language))[*id] = text;
  return EFI_SUCCESS;
}

EFI_STATUS GetString(Self*, const CHAR8* language, EFI_HII_HANDLE handle, EFI_STRING_ID id, CHAR16* text, UINTN* size,
                     EFI_FONT_INFO** font) {
  if (language == nullptr || handle == nullptr || id == 0 || size == nullptr) return EFI_INVALID_PARAMETER;
  if (text == nullptr && *size != 0) return EFI_INVALID_PARAMETER;
  StoredList* list = FindPackageList(handle);
  if (list == nullptr) return EFI_NOT_FOUND;
  if (font != nullptr) *font = nullptr;
  const StringTable* strings = FindLanguage(*list, language);
  if (strings != nullptr && strings->contains(id)) return CopyOut(ToBytes(strings->at(id)), size, text);
  for (const StringPackage& other : list->languages) {
    if (other.strings.contains(id)) return EFI_INVALID_LANGUAGE;
  }
  return EFI_NOT_FOUND;
}

EFI_STATUS SetString(Self*, EFI_HII_HANDLE handle, EFI_STRING_ID id, const CHAR8* language, const CHAR16* text,
                     const EFI_FONT_INFO*) {
  if (handle == nullptr || id == 0 || language == nullptr || text == nullptr) return EFI_INVALID_PARAMETER;
  StoredList* list = FindPackageList(handle);
  StringTable* strings = list ? FindLanguage(*list, language) : nullptr;
  if (strings == nullptr || id > LastId(*list)) return EFI_NOT_FOUND;
  (*strings)[id] = text;
  return EFI_SUCCESS;
}

EFI_STATUS GetLanguages(Self*, EFI_HII_HANDLE handle, CHAR8* languages, UINTN* size) {
  if (handle == nullptr) return EFI_INVALID_PARAMETER;
  const StoredList* list = FindPackageList(handle);
  if (list == nullptr || list->languages.empty()) return EFI_NOT_FOUND;
  std::string all;
  for (const StringPackage& package : list->languages) all += (all.empty() ? "" : ";") + package.language;
  return CopyOut(ToBytes(all), size, languages);
}

}  // namespace

std::optional<StringPackage> DecodeStrings(const Bytes& body) {
  ByteReader in(ByteView(body.data(), body.size()));
  in.Take(sizeof(EFI_HII_STRING_PACKAGE_HDR) - sizeof(EFI_HII_PACKAGE_HEADER));
  StringPackage package{ReadText<char>(in), {}};
  for (EFI_STRING_ID id = 1; !in.Failed();) {
    switch (in.Read<uint8_t>()) {
      case EFI_HII_SIBT_END: return in.Failed() ? std::nullopt : std::optional(package);
      case EFI_HII_SIBT_STRING_UCS2: package.strings[id++] = ReadText<CHAR16>(in); break;
      case EFI_HII_SIBT_DUPLICATE: package.strings[id++] = package.strings[in.Read<EFI_STRING_ID>()]; break;
      case EFI_HII_SIBT_SKIP1: id += in.Read<uint8_t>(); break;
      case EFI_HII_SIBT_SKIP2: id += in.Read<uint16_t>(); break;
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

Bytes EncodeStrings(const StringPackage& package) {
  const Bytes language = ToBytes(package.language);
  EFI_HII_STRING_PACKAGE_HDR header{};
  header.StringInfoOffset = header.HdrSize = sizeof(header) + language.size();
  header.LanguageName = kLanguageNameId;
  Bytes body = CopyBytes(&header.Header + 1, sizeof(header) - sizeof(header.Header));
  Append(body, language);
  EFI_STRING_ID next = 1;
  for (const auto& [id, text] : package.strings) {
    if (id != next) {
      body.push_back(EFI_HII_SIBT_SKIP2);
      Append(body, ToBytes<uint16_t>(id - next));
    }
    body.push_back(EFI_HII_SIBT_STRING_UCS2);
    Append(body, ToBytes(text));
    next = id + 1;
  }
  body.push_back(EFI_HII_SIBT_END);
  return body;
}

std::u16string HiiString(EFI_HII_HANDLE handle, EFI_STRING_ID id, const std::string& language) {
  StoredList* list = FindPackageList(handle);
  const StringTable* strings = list ? FindLanguage(*list, language.c_str()) : nullptr;
  return strings != nullptr && strings->contains(id) ? strings->at(id) : u"";
}

void StartHiiStrings() {
  Implement<NewString>(gProtocol.NewString);
  Implement<GetString>(gProtocol.GetString);
  Implement<SetString>(gProtocol.SetString);
  Implement<GetLanguages>(gProtocol.GetLanguages);
  Install(&gProtocol);
}

}  // namespace host
