#include "lib/text.h"

#include "lib/config_hex.h"
#include "lib/format.h"
#include "tests/host/support/firmware_fixture.h"

namespace {

using host::ToUtf8;
using testing::ElementsAre;
using TextTest = FirmwareTest;

TEST_F(TextTest, ComparesAndFinds) {
  EXPECT_EQ(StrCompareN(u"abc", u"abd", 2), 0);
  EXPECT_EQ(StrCompareN(u"ab", u"ab", 9), 0);
  EXPECT_EQ(StrCompareN(u"a\xFFFF", u"ab", 2), 0xFFFF - 'b');
  const CHAR16* text = u"aaab";
  EXPECT_EQ(StrFind(text, u"aab"), text + 1);
  EXPECT_EQ(StrFind(text, u""), text);
  EXPECT_EQ(StrFind(text, u"aaabb"), nullptr);
  EXPECT_EQ(CompareBytes("0123456789abcdefg", "0123456789abcdefg", 17), 0);
  EXPECT_EQ(CompareBytes("0123456789\x80zzzzzz", "0123456789\x01zzzzzz", 17), -129);
}

TEST_F(TextTest, CopiesAndConverts) {
  CHAR16 buffer[6];
  StrCopy(buffer, u"too long");
  EXPECT_EQ(ToUtf8(buffer), "too l");
  StrCopy(buffer, u"ab");
  StrAppend(buffer, u"cde");
  EXPECT_EQ(ToUtf8(buffer), "abcde");
  EXPECT_EQ(ToUtf8(AsciiToUnicodeDuplicate("caf\xE9").get()), "café");
  EXPECT_STREQ(UnicodeToAsciiDuplicate(u"a\u0142").get(), "aB");
  EXPECT_EQ(ToUtf8(FormatUnicodeAlloc(u"%s %300d", u"a", 1).get()), "a " + std::string(299, ' ') + "1");
}

TEST_F(TextTest, NumbersSaturate) {
  const std::pair<const CHAR16*, int32_t> cases[] = {
      {u" \t-+12x", -12}, {u"2147483648x", INT32_MAX}, {u"-99999999999999999999999x", INT32_MIN}, {u"x", 0}};
  for (const auto& [text, value] : cases) {
    const CHAR16* end;
    EXPECT_EQ(UnicodeToInteger(text, &end), value);
    EXPECT_EQ(*end, u'x');
  }
}

TEST_F(TextTest, ColourEscapes) {
  const std::pair<const CHAR16*, const char*> stripped[] = {{u"\x1b[1;37;44m\\x1b[0mAB", "AB"},
                                                            {u"item\x1b[0m", "item"},
                                                            {u"open\x1b[1;3", "open"},
                                                            {u"\x1b lone m", "\x1b lone m"}};
  for (const auto& [text, expected] : stripped) EXPECT_EQ(ToUtf8(StripColourEscapes(text).get()), expected);

  CHAR16 area[kColourEscapeArea] = u"untouched";
  GetColourEscape(u"\\x1b[0m plain \x1b[1", area);
  EXPECT_EQ(ToUtf8(area), "untouched");
  GetColourEscape(u"\x1b[1;37;44mone\x1b[0mtwo", area);
  EXPECT_EQ(ToUtf8(area), "\x1b[0m");
  GetColourEscape(u"\x1b[1;37;44;1;37m", area);
  EXPECT_EQ(ToUtf8(area), "\x1b[1;37;44;m");
}

TEST_F(TextTest, ReadsConfigurationHex) {
  uint8_t bytes[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  UINTN size = 1, digits = 0;
  EXPECT_EQ(HexToBytesReversed(bytes, &size, u"1aB&"), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(HexToBytesReversed(bytes, &size, u"1aB&", &digits), EFI_SUCCESS);
  EXPECT_EQ(digits, 3u);
  EXPECT_THAT(bytes, ElementsAre(0xAB, 0x01, 0xEE, 0xEE));
  size = sizeof bytes;
  EXPECT_EQ(HexToNameBytes(bytes, &size, u"004A30d0&"), EFI_SUCCESS);
  EXPECT_THAT(bytes, ElementsAre(0x4A, 0x00, 0xD0, 0x30));
  EXPECT_EQ(HexToBytesReversed(bytes, &size, u"&"), EFI_SUCCESS);
  EXPECT_EQ(size, 0u);
}

TEST_F(TextTest, WritesConfigurationHex) {
  const uint8_t value[] = {0xAB, 0x01, 'b', 0, 'c', 0, 'd', 0, 0xEF};
  const std::pair<UINTN, std::string> cases[] = {{2, "01AB"}, {8, "00640063006201AB"}, {9, "01AB00620063006400EF"}};
  for (const auto& [width, expected] : cases) {
    PoolPtr<CHAR16> text;
    UINTN size = 0;
    ASSERT_EQ(ValueToConfigHex(Out(text), &size, value, width), EFI_SUCCESS);
    EXPECT_EQ(ToUtf8(text.get()), expected);
    EXPECT_EQ(size, StrSize(text.get()));
  }

  CHAR16 text[9];
  UINTN size = sizeof text - 1;
  EXPECT_EQ(NameToConfigHex(text, &size, u"Jz"), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(NameToConfigHex(text, &size, u"Jz"), EFI_SUCCESS);
  EXPECT_EQ(ToUtf8(text), "004a007a");
  EXPECT_EQ(BytesToConfigHex(text, value, 2), EFI_SUCCESS);
  EXPECT_EQ(ToUtf8(text), "ab01");
}

TEST_F(TextTest, NoMemoryGivesNull) {
  host::FailAllocationsFrom(1);
  EXPECT_FALSE(DuplicateString(u"a") || StrFromBytes({}) || StripColourEscapes(u"a") || FormatUnicodeAlloc(u"a"));
  for (const UINTN width : {1, 9}) {
    CHAR16* text;
    UINTN size;
    EXPECT_EQ(ValueToConfigHex(&text, &size, BytesOf(u"wide text").data(), width), EFI_OUT_OF_RESOURCES);
  }
}

}  // namespace
