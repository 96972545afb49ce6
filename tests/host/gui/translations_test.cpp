// Every language of the driver's and the board's string packages, as the build made them, against English and the
// fonts that the screens draw with.
#include <algorithm>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <span>
#include <string>

#include "gfx/font/font_file.h"
#include "gui/text/font_provider.h"
#include "string_ids.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/support/gui_assets.h"
#include "tests/host/support/project_files.h"

namespace {

using Texts = std::map<uint16_t, std::u16string>;

// Copies the bytes because a value may lie at an unaligned offset. Reading past the end records a
// failure and gives zero, which the text loop in ReadLanguages takes as a terminator, so a cut-off
// file ends the loop instead of running on.
template <typename T>
T Read(const host::Bytes& bytes, size_t offset) {
  T value{};
  if (offset + sizeof(T) > bytes.size())
    ADD_FAILURE() << "read past the end at " << offset;
  else
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

// {language: {id: text}} of a package list that holds only the blocks the string compiler writes.
std::map<std::string, Texts> ReadLanguages(const host::Bytes& list) {
  std::map<std::string, Texts> languages;
  // The list begins with a 16-byte GUID and a 4-byte length, so the first package is at 20.
  for (size_t at = 20; at + 4 <= list.size();) {
    // The low 24 bits are the package's length and the top 8 its type: 0x04000100 is a string
    // package of 0x100 bytes.
    const uint32_t head = Read<uint32_t>(list, at), length = head & 0xFFFFFF;
    // A package cannot be shorter than its own 4-byte header, and a length of zero would keep this
    // loop in one place for ever.
    if (length < 4) break;
    if (head >> 24 == 0x04) {
      const size_t headerSize = Read<uint32_t>(list, at + 4);
      // The language tag follows 4 bytes of header, two 4-byte offsets, 32 bytes of language
      // window and a 2-byte name id: 46 in all. The tag's length varies, so the blocks start at
      // the stored header size.
      const std::string language(reinterpret_cast<const char*>(list.data() + at + 46));
      Texts& texts = languages[language];
      // Ids are not stored but counted from 1, one for each text, so a block handled wrongly would
      // shift all ids after it.
      uint16_t id = 1;
      for (size_t block = at + headerSize; block < at + length;) {
        const uint8_t kind = list[block++];
        if (kind == 0x00) break;
        // A skip block stands for ids without a text in this language: with id at 5, a skip of 3
        // gives the next text id 8. The skipped ids get no entry in the map, which is how a
        // lacking translation shows.
        if (kind == 0x21) {
          id += Read<uint16_t>(list, block);
          block += 2;
        } else if (kind == 0x14) {
          std::u16string& text = texts[id++];
          // Each pass moves on by one 2-byte unit and stops at the terminator, which the line
          // after the loop steps over.
          for (char16_t unit; (unit = Read<char16_t>(list, block)) != 0; block += 2) text += unit;
          block += 2;
        } else {
          // The length of an unknown block is unknown too, so the rest of this package is given
          // up. The next package is still read, since its start depends only on this one's length.
          ADD_FAILURE() << language << ": block kind " << int{kind};
          break;
        }
      }
    }
    at += length;
  }
  return languages;
}

std::string Narrow(const std::u16string& text) {
  std::string narrow;
  // A character outside ASCII becomes one '?', which is no letter and so can never make up a word
  // in the checks below.
  for (const char16_t unit : text) narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
  return narrow;
}

using Words = std::set<std::string>;

// The words that English writes in small letters somewhere.
Words SmallWords(const Texts& english) {
  // At least one small letter is required: "Fan" counts and is kept as "fan", while "FAN" does
  // not.
  static const std::regex word("[A-Za-z]*[a-z][A-Za-z]*");
  Words words;
  for (const auto& [id, text] : english) {
    const std::string narrow = Narrow(text);
    for (auto each = std::sregex_iterator(narrow.begin(), narrow.end(), word); each != std::sregex_iterator(); ++each) {
      std::string found = each->str();
      std::transform(found.begin(), found.end(), found.begin(), [](char c) { return std::tolower(c); });
      words.insert(found);
    }
  }
  return words;
}

// Numbers, units, abbreviations and colour codes read the same in every language; anything with a word in it does not,
// also a word in capitals ("CPU FAN") that English writes in small letters elsewhere.
bool NeedsTranslation(const std::u16string& text, const Words& smallWords = {}) {
  // Format specifiers go first, since the letters of "%ld" would pass for a word. What remains has
  // a word if two small letters stand together, so "Gen 1" needs translating and "MT/s" does not.
  static const std::regex specifier("%(%|0?(\\*|\\d*)l?[dixXp]|[saScgGr])"), word("[a-z]{2}"), capitals("[A-Z]{2,}");
  const std::string plain = std::regex_replace(Narrow(text), specifier, "");
  if (std::regex_search(plain, word)) return true;
  // Digits end a run of capitals: "CHA1 FAN" gives "cha" and "fan", and the second is enough if
  // English has "fan" somewhere.
  for (auto each = std::sregex_iterator(plain.begin(), plain.end(), capitals); each != std::sregex_iterator(); ++each) {
    std::string found = each->str();
    std::transform(found.begin(), found.end(), found.begin(), [](char c) { return std::tolower(c); });
    if (smallWords.count(found)) return true;
  }
  return false;
}

class TranslationsTest : public FirmwareTest {
 protected:
  static constexpr const char* kPackageLists[] = {"generated/strings.bin", "generated/board_forms.bin"};
};

TEST_F(TranslationsTest, EveryLanguageHasEveryTextThatEnglishHas) {
  for (const char* file : kPackageLists) {
    auto languages = ReadLanguages(host::ReadHostFile(BuildPath(file)));
    const Texts& english = languages["en-US"];
    // Guards against a list that was read as nearly empty, with which the loops below would pass
    // without checking much.
    ASSERT_GT(english.size(), 100u) << file;
    const Words smallWords = SmallWords(english);
    for (const char* language : std::span(kStringLanguages).subspan(1)) {
      // Must come before the lookup below, which would otherwise add an empty entry for a lacking
      // language.
      ASSERT_TRUE(languages.count(language)) << file << " lacks " << language;
      const Texts& translated = languages[language];
      // Only the presence of an id is checked, not whether its text differs from English. A
      // lacking id is accepted if the English text reads the same everywhere, such as "USB %d".
      for (const auto& [id, text] : english)
        EXPECT_TRUE(translated.count(id) || !NeedsTranslation(text, smallWords))
            << file << ": " << language << " lacks string " << id << " \"" << Narrow(text) << "\"";
    }
  }
}

TEST_F(TranslationsTest, TheFontsHaveEveryCharacterOfEveryLanguage) {
  const host::Bytes files[] = {ReadFontFile("latin"), ReadFontFile("han"), ReadFontFile("japanese")};
  std::vector<Ref<FontFace>> faces;
  for (const host::Bytes& file : files)
    faces.push_back(CreateTypefaceFromStream(Ref<gfx::Stream>::Adopt(new gfx::MemoryStream(file))));
  // Stops here if a font failed to load, before the next line uses the first face.
  ASSERT_TRUE(faces[0] && faces[1] && faces[2]);
  // The font names only the Latin face, by its id; the vector keeps all three faces loaded while
  // glyphs are looked up.
  const gfx::Font font{faces[0]->UniqueId(), 16};

  for (const char* file : kPackageLists) {
    for (const auto& [language, texts] : ReadLanguages(host::ReadHostFile(BuildPath(file)))) {
      for (const auto& [id, text] : texts) {
        for (const char16_t unit : text) {
          // Line breaks and the form browser's markers steer the layout and are never drawn.
          if (unit < 0x20 || (unit >= 0xFFF0 && unit <= 0xFFF2)) continue;
          EXPECT_TRUE(font.HasGlyph(unit))
              << file << ": " << language << " string " << id << " has U+" << std::hex << int{unit};
        }
      }
    }
  }
}

TEST_F(TranslationsTest, TheCheckTellsWordsFromNumbersAndUnits) {
  for (const char16_t* text : {u"Fan Status", u"Mac: %a", u"Gen 1", u"xHCI Hand-Off", u"KOVA Meridian V1"})
    EXPECT_TRUE(NeedsTranslation(text));
  for (const char16_t* text : {u"2133 MT/s", u"SATA %d", u"USB %d", u"1.35 V", u"N/A",
                               u"[:C,09,FFFFB547,FF111316]3733 MT/s", u"SCSI %d LUN %d", u""})
    EXPECT_FALSE(NeedsTranslation(text));
  // Gives "fan", "off", "usb" and "stick". "FAN" is therefore a word, while "CPU" appears nowhere
  // in small letters and passes as an abbreviation.
  const Words smallWords = SmallWords({{1, u"Fan off"}, {2, u"Usb stick"}});
  EXPECT_TRUE(NeedsTranslation(u"CHA1 FAN", smallWords));
  EXPECT_FALSE(NeedsTranslation(u"CPU %d", smallWords));
}

}  // namespace
