#include "forms/strings/languages.h"

#include <algorithm>
#include <utility>

#include "forms/strings/hii_strings.h"
#include "forms/strings/platform_strings.h"
#include "lib/text.h"
#include "lib/variables.h"
#include "platform/global.h"
#include "platform/vector.h"
#include "string_ids.h"

namespace {

// Every string package begins with the name of its language.
constexpr EFI_STRING_ID kLanguageNameString = 1;

constinit Global<Vector<SetupLanguageEntry>> gLanguages;
constinit Global<PoolPtr<CHAR8>> gBuiltFrom;  // the codes that the list was built from
constinit bool gNamed = false;                // the names of the list as it stands were looked for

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

// The names are strings of the program's package list, which would only grow if they were added again.
bool IsBuiltFrom(std::string_view codes) {
  if (!*gBuiltFrom || std::string_view(gBuiltFrom->get()) != codes || gLanguages->empty()) return false;
  return !gNamed || std::all_of(gLanguages->begin(), gLanguages->end(),
                                [](const SetupLanguageEntry& entry) { return entry.name != nullptr; });
}

static_assert(std::size(kStringLanguages) == std::size(kStringLanguageNameIds));

// The program's strings carry the name of each of their languages under an id of its own; a language that they lack
// gets one added.
EFI_STRING_ID BuiltInNameId(std::string_view code) {
  const auto* found = std::find(std::begin(kStringLanguages), std::end(kStringLanguages), code);
  return found == std::end(kStringLanguages) ? kNoString : kStringLanguageNameIds[found - std::begin(kStringLanguages)];
}

void NameLanguages() {
  for (SetupLanguageEntry& entry : *gLanguages) {
    entry.name = GetHiiString(kEngineStrings, kLanguageNameString, entry.wideCode.get());
    entry.nameId = BuiltInNameId(entry.code.get());
    if (entry.nameId == kNoString) entry.nameId = AddStringAllLanguages(kEngineStrings, entry.name.get());
  }
}

}  // namespace

std::span<SetupLanguageEntry> SetupLanguageList() {
  if (!std::exchange(gNamed, true)) NameLanguages();
  return *gLanguages;
}

std::span<const SetupLanguageEntry> SetupLanguageCodes() { return *gLanguages; }

void BuildSetupLanguageList() {
  const VariableData stored = ReadVariableAlloc(u"PlatformLangCodes", kGlobalVariableGuid);
  std::string_view codes = stored ? reinterpret_cast<const CHAR8*>(stored.buffer.get()) : "";
  if (IsBuiltFrom(codes.empty() ? GetPlatformLanguage(true) : codes)) return;

  gLanguages->Clear();
  AddLanguages(codes);
  if (gLanguages->empty()) AddLanguages(codes = GetPlatformLanguage(true));
  *gBuiltFrom = DuplicateLanguage(codes);
  gNamed = false;
}
