#include "forms/strings/languages.h"

#include "forms/strings/hii_strings.h"
#include "forms/strings/platform_strings.h"
#include "lib/text.h"
#include "lib/variables.h"
#include "platform/global.h"
#include "platform/vector.h"

namespace {

// Every string package begins with the name of its language.
constexpr EFI_STRING_ID kLanguageNameString = 1;

constinit Global<Vector<SetupLanguageEntry>> gLanguages;

// Without memory the list ends early.
void AddLanguages(std::string_view codes) {
  while (!codes.empty()) {
    const std::string_view code = TakeLanguage(codes);
    if (code.empty()) continue;
    SetupLanguageEntry entry{DuplicateLanguage(code), nullptr, nullptr, kNoString};
    entry.wideCode = AsciiToUnicodeDuplicate(entry.code.get());
    if (!entry.wideCode || !gLanguages->Append(std::move(entry))) return;
  }
}

}  // namespace

std::span<SetupLanguageEntry> SetupLanguageList() { return *gLanguages; }

void BuildSetupLanguageList() {
  gLanguages->Clear();
  if (const VariableData codes = ReadVariableAlloc(u"PlatformLangCodes", kGlobalVariableGuid)) {
    AddLanguages(reinterpret_cast<const CHAR8*>(codes.buffer.get()));
  }
  if (gLanguages->empty()) AddLanguages(GetPlatformLanguage(true));

  for (SetupLanguageEntry& entry : *gLanguages) {
    entry.name = GetHiiString(kEngineStrings, kLanguageNameString, entry.wideCode.get());
    entry.nameId = AddStringAllLanguages(kEngineStrings, entry.name.get());
  }
}
