/*
 * Tests how strings are read, written and measured across languages. A small package with English,
 * French and Japanese texts is registered for each test, and the language variables are then
 * stored to steer which text is read or which languages are written. The current language is
 * settled at the first read and kept, so the order of storing and reading matters in these tests.
 * The list of setup languages is built from the same variables, with names that are added to the
 * engine's own strings.
 */
#include "forms/strings/hii_protocols.h"
#include "forms/strings/hii_strings.h"
#include "forms/strings/languages.h"
#include "forms/strings/platform_strings.h"
#include "forms/strings/string_width.h"
#include "tests/host/support/forms_fixture.h"

namespace {

using host::HiiString;
using testing::ElementsAre;

class HiiStrings : public FormsTest {
 protected:
  static void Store(const std::u16string& name, const std::string& value) {
    host::StoreValue(name, kGlobalVariableGuid, value);
  }

  static std::vector<std::string> SetupLanguages() {
    // Brings the list up to date with the language variables, so a test can store new values and
    // call this again.
    BuildSetupLanguageList();
    std::vector<std::string> codes;
    for (const SetupLanguageEntry& entry : SetupLanguageList()) codes.push_back(entry.code.get());
    return codes;
  }

  // Has to be declared before handle_, whose initializer uses it as string 4.
  const std::u16string long_ = std::u16string(500, u'x');
  // Strings 3 to 5 exist in English only, which forces a fallback in the other languages. String 1
  // is the language's name in its own language.
  const EFI_HII_HANDLE handle_ =
      host::PackageList(kTestFormsetGuid)
          .Strings("en-US",
                   {{1, u"English"}, {2, u"Yes"}, {3, u"Only English"}, {4, long_}, {5, u"ab\r\nabcde\r\nabc"}})
          .Strings("fr-FR", {{1, u"Français"}, {2, u"Oui"}})
          .Strings("ja-JP", {{1, u"日本語"}, {2, u"はい"}})
          .Register();
};

TEST_F(HiiStrings, AreReadInTheCurrentLanguageAndFallBack) {
  Store(u"PlatformLang", "fr-FR");
  EXPECT_EQ(Text(handle_, 2), u"Oui");
  // French has no string 3, so the English text is used.
  EXPECT_EQ(Text(handle_, 3), u"Only English");
  EXPECT_EQ(Text(handle_, 4), long_);
  EXPECT_EQ(Text(handle_, 2, u"ja-JP"), u"はい");
  // The package has no German, so the request falls back to the current language, French, and not
  // to English.
  EXPECT_EQ(Text(handle_, 2, u"de-DE"), u"Oui");
  EXPECT_EQ(Text(handle_, 99), u"<none>");
  EXPECT_EQ(Text(handle_, 0), u"");
  EXPECT_EQ(Text(kEngineStrings, 1, u"en-US"), u"English");

  // The language was settled by the first read. A new value in the variable changes nothing until
  // CurrentLanguage itself is changed.
  Store(u"PlatformLang", "en-US");
  EXPECT_EQ(Text(handle_, 2), u"Oui");
  std::strcpy(CurrentLanguage, "ja-JP");
  EXPECT_EQ(Text(handle_, 2), u"はい");
}

TEST_F(HiiStrings, NeedAPlatformLanguageUnlessOneIsGiven) {
  // An empty variable gives no language to read in, so only the call that names one succeeds. That
  // failure is not kept, as the next value stored is taken up.
  host::StoreVariable(u"PlatformLang", kGlobalVariableGuid, {});
  EXPECT_EQ(Text(handle_, 2), u"<none>");
  EXPECT_EQ(Text(handle_, 2, u"fr-FR"), u"Oui");

  // A value of 106 characters, far longer than a usual language code, must still lead to French.
  Store(u"PlatformLang", "fr-FR-" + std::string(100, 'x'));
  EXPECT_EQ(Text(handle_, 2), u"Oui");
}

TEST_F(HiiStrings, GrowTheCallersBufferAndFollowTheStoredLanguage) {
  PoolPtr<CHAR16> buffer;
  UINTN size = 1000;
  ASSERT_EQ(GetHiiStringBuffer(handle_, 2, size, buffer), EFI_SUCCESS);
  // The 500 characters and their terminator need 1002 bytes, two more than the size given, so the
  // buffer has to be replaced.
  ASSERT_EQ(GetHiiStringBuffer(handle_, 4, size, buffer), EFI_SUCCESS);
  EXPECT_EQ(buffer.get(), long_);
  // Unlike Text(), this call goes by the variable each time, so the change to French takes effect
  // at once.
  Store(u"PlatformLang", "fr-FR");
  ASSERT_EQ(GetHiiStringBuffer(handle_, 2, size, buffer), EFI_SUCCESS);
  EXPECT_EQ(std::u16string(buffer.get()), u"Oui");
  EXPECT_EQ(GetHiiStringBuffer(handle_, 99, size, buffer), EFI_NOT_FOUND);
}

TEST_F(HiiStrings, MatchLanguagesByTheirFirstSubtag) {
  // Each case holds the supported codes, the wanted ones and the result. Only the part before the
  // first hyphen has to agree, so "en-US" finds "en-GB". With several wanted codes their order
  // decides: "ja-JP;de-DE" gives Japanese although German is listed first as supported.
  const std::array<std::string, 3> cases[] = {
      {"fr-FR;en-GB", "en-US", "en-GB"}, {"fr-FR;en", "en-US", "en"}, {"es-ES;en-US", "en", "en-US"},
      {"es-ES", "en-US", "none"},        {"en-US", "", "none"},       {"de-DE;ja-JP", "ja-JP;de-DE", "ja-JP"},
  };
  for (const auto& test : cases) {
    const auto best = MatchBestLanguage(test[0], {test[1]});
    EXPECT_EQ(best ? best.get() : "none", test[2]) << test[1] << " in " << test[0];
  }
}

TEST_F(HiiStrings, ListTheSetupLanguages) {
  // The empty entries between and after the separators must not become languages.
  Store(u"PlatformLangCodes", "en-US;;fr-FR;");
  EXPECT_THAT(SetupLanguages(), ElementsAre("en-US", "fr-FR"));
  const SetupLanguageEntry& first = SetupLanguageList()[0];
  EXPECT_EQ(std::u16string(first.wideCode.get()), u"en-US");
  EXPECT_EQ(std::u16string(first.name.get()), u"English");
  // A language's name is stored under one id for all languages, so it reads "English" even when
  // French is asked for.
  EXPECT_EQ(Text(kEngineStrings, first.nameId, u"fr-FR"), u"English");

  // Without a list of codes the platform's language is the only entry, and without that the list
  // falls back to "en-US".
  host::StoreVariable(u"PlatformLangCodes", kGlobalVariableGuid, {});
  Store(u"PlatformLang", "ja-JP");
  EXPECT_THAT(SetupLanguages(), ElementsAre("ja-JP"));
  host::StoreVariable(u"PlatformLang", kGlobalVariableGuid, {});
  EXPECT_THAT(SetupLanguages(), ElementsAre("en-US"));
}

// The POST screen and the handshake both ask for the list; its names are added to the package only when it changes.
TEST_F(HiiStrings, ListTheSetupLanguagesAgainOnlyWhenTheirCodesChange) {
  Store(u"PlatformLangCodes", "en-US;fr-FR");
  EXPECT_THAT(SetupLanguages(), ElementsAre("en-US", "fr-FR"));
  const EFI_STRING_ID firstId = SetupLanguageList()[0].nameId;
  // String ids are handed out in sequence, so the next addition gets this one. If the second build
  // added the names again, the later probe would get a higher id.
  const EFI_STRING_ID nextNewId = AddStringAllLanguages(kEngineStrings, u"probe") + 1;
  EXPECT_THAT(SetupLanguages(), ElementsAre("en-US", "fr-FR"));
  EXPECT_EQ(SetupLanguageList()[0].nameId, firstId);
  EXPECT_EQ(AddStringAllLanguages(kEngineStrings, u"probe"), nextNewId);

  // The same codes in another order count as a change, since the entries follow the order of the
  // variable.
  Store(u"PlatformLangCodes", "fr-FR;en-US");
  EXPECT_THAT(SetupLanguages(), ElementsAre("fr-FR", "en-US"));
  EXPECT_EQ(Text(kEngineStrings, SetupLanguageList()[0].nameId, u"en-US"), u"Français");
  host::StoreVariable(u"PlatformLangCodes", kGlobalVariableGuid, {});
  Store(u"PlatformLang", "ja-JP");
  EXPECT_THAT(SetupLanguages(), ElementsAre("ja-JP"));
  Store(u"PlatformLang", "fr-FR");
  EXPECT_THAT(SetupLanguages(), ElementsAre("fr-FR"));
}

// A boot straight to the loader shows no language's name, and adds none to the program's strings.
TEST_F(HiiStrings, NameTheSetupLanguagesWhenTheNamesAreFirstWanted) {
  Store(u"PlatformLangCodes", "en-US;fr-FR");
  BuildSetupLanguageList();
  ASSERT_EQ(SetupLanguageCodes().size(), 2u);
  EXPECT_EQ(SetupLanguageCodes()[1].name, nullptr);
  const EFI_STRING_ID before = AddStringAllLanguages(kEngineStrings, u"probe");
  // An id above the probe's shows that the name was added by SetupLanguageList() and not when the
  // list was built. SetupLanguageCodes() shows the entries without adding names.
  EXPECT_GT(SetupLanguageList()[0].nameId, before);
  EXPECT_EQ(Text(kEngineStrings, SetupLanguageCodes()[1].nameId, u"en-US"), u"Français");
}

TEST_F(HiiStrings, AreWrittenInEverySetupLanguageThatThePackageHas) {
  // The codes match the package by their first part: "ja" stands for ja-JP and "fr-CA" for fr-FR.
  // The package has no German or Russian, so these two are skipped.
  Store(u"PlatformLangCodes", "de-DE;en-US;ru-RU;ja;fr-CA");
  const auto inAll = [&](EFI_STRING_ID id) {
    return std::array{HiiString(handle_, id, "en-US"), HiiString(handle_, id, "fr-FR"),
                      HiiString(handle_, id, "ja-JP")};
  };
  const EFI_STRING_ID added = AddStringAllLanguages(handle_, u"New");
  EXPECT_THAT(inAll(added), testing::Each(u"New"));
  EXPECT_EQ(UpdateStringAllLanguages(handle_, added, u"Changed"), added);
  EXPECT_THAT(inAll(added), testing::Each(u"Changed"));
  // An id of 0 asks for a new string.
  EXPECT_THAT(inAll(UpdateStringAllLanguages(handle_, 0, u"Third")), testing::Each(u"Third"));

  EXPECT_EQ(SetStringPrintAllLanguages(handle_, 2, u"%d%s%s%s", 42, long_.c_str(), long_.c_str(), long_.c_str()),
            EFI_SUCCESS);
  // The printed text would have 1502 characters. It is cut at 1023, which is "42" and 1021
  // letters.
  EXPECT_THAT(inAll(2), testing::Each(u"42" + std::u16string(1021, u'x')));

  EXPECT_EQ(AddStringAllLanguages(handle_, nullptr), kNoString);
  // Writing does not add a language that the package lacks.
  EXPECT_EQ(SetHiiStringForLanguage(handle_, 2, u"de-DE", u"Ja"), kNoString);
}

TEST_F(HiiStrings, ThatALanguageRefusesAreMadeAgainForAll) {
  Store(u"PlatformLangCodes", "en-US;fr-FR;ja-JP");
  BuildSetupLanguageList();
  // The package uses the ids 1 to 5.
  constexpr EFI_STRING_ID kFirstNewId = 6;
  const EFI_HII_STRING_PROTOCOL strings = *gHiiString;
  host::Implement(gHiiString->SetString, [&](auto* self, EFI_HII_HANDLE handle, EFI_STRING_ID id, auto... rest) {
    return id == kFirstNewId ? EFI_NOT_FOUND : strings.SetString(self, handle, id, rest...);
  });
  const EFI_STRING_ID id = AddStringAllLanguages(handle_, u"New");
  // Id 6 would be left with a text in some languages and none in others, so the string is added
  // again and gets 7 in all three.
  EXPECT_EQ(id, kFirstNewId + 1);
  for (const char* language : {"en-US", "fr-FR", "ja-JP"}) EXPECT_EQ(HiiString(handle_, id, language), u"New");
}

TEST_F(HiiStrings, AreMeasuredInColumnsOfEightPixels) {
  EXPECT_EQ(GetStringDisplayWidth(u"ab"), 38u);
  // One wide character takes as much room as two narrow ones.
  EXPECT_EQ(GetStringDisplayWidth(u"日"), 38u);
  EXPECT_EQ(GetStringDisplayWidth(nullptr), 0u);
  EXPECT_EQ(GetStringWidthInColumns(handle_, 3), 12u);
  EXPECT_EQ(GetStringWidthInColumns(handle_, kNoString), 0u);
  // The widest of the three lines counts, "abcde" with 5 columns, and the line breaks add nothing.
  EXPECT_EQ(GetMultiLineStringWidth(handle_, 5), 5u);

  // Only a character that was not measured before reaches the font.
  host::Implement(gHiiFont->GetGlyph, [](auto...) { return EFI_DEVICE_ERROR; });
  // The letters were measured above, but '#' was not, and its glyph now fails. Measuring stops
  // there, so only the first "abc" counts; going on behind it would give 6 columns.
  EXPECT_EQ(GetStringDisplayWidth(u"abc#abc"), 3 * kWidthUnitsPerColumn);
}

}  // namespace
