#include "lib/format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

template <class... Arguments>
std::string Formatted(const CHAR16* format, const Arguments&... arguments) {
  // Holds 99 characters and the terminator, which is why the huge width further down gives exactly
  // 99 blanks.
  CHAR16 buffer[100];
  const INTN length = FormatUnicode(buffer, format, arguments...);
  EXPECT_EQ(buffer[length], 0);
  return {buffer, buffer + length};
}

constexpr EFI_GUID kGuid = "8BE4DF61-93CA-11d2-AA0D-00E098032B8C"_guid;

TEST(Format, Numbers) {
  // A width is a minimum: 123 under %02d keeps its three digits. The sign counts towards it, so
  // -42 under %05d is -0042.
  EXPECT_EQ(Formatted(u"%d|%i|%5d|%5d|%05d|%02d", 0, -7, 42, -42, -42, 123), "0|-7|   42|  -42|-0042|123");
  // Without l only 32 bits are printed, with it 64. The star takes its width, 3, from the
  // arguments before the value 9.
  EXPECT_EQ(Formatted(u"%05x|%X|%lx|%*d", 255, -1, -1, 3, 9), "000ff|FFFFFFFF|ffffffffffffffff|  9");
  // 0x1'FFFF'FFFF does not fit 32 bits; its low half is all ones and prints as -1.
  EXPECT_EQ(Formatted(u"%d|%d|%ld", INT32_MIN, 0x1'FFFF'FFFF, INT64_MIN), "-2147483648|-1|-9223372036854775808");
  EXPECT_EQ(Formatted(u"%p", reinterpret_cast<void*>(0xABCDEF0123)), "ABCDEF0123");
}

TEST(Format, TextsGuidsAndStatuses) {
  // The width has no effect on a text: %8s prints "wide" without blanks.
  EXPECT_EQ(Formatted(u"%8s|%a|%S|%c|%%", u"wide", "ascii", "too", u'x'), "wide|ascii|too|x|%");
  EXPECT_EQ(Formatted(u"%g %G", &kGuid, &kGuid),
            "8be4df61-93ca-11d2-aa0d-00e098032b8c 8BE4DF61-93CA-11D2-AA0D-00E098032B8C");
  // An error code without a name prints its number in hexadecimal without the error bit: 40 is 28.
  EXPECT_EQ(Formatted(u"%r, %r.", EFI_NOT_FOUND, kErrorBit | 40), "EFI_NOT_FOUND, Status Code(28).");
}

TEST(Format, OddFormatsDoNoHarm) {
  // An unknown conversion prints just its letter and takes no argument, so the 5 is still there
  // for %d.
  EXPECT_EQ(Formatted(u"%u|%08lq|%d", 5), "u|q|5");
  EXPECT_EQ(Formatted(u"100%"), "100");
  // With no arguments left, texts and GUIDs print nothing and a number prints 0.
  EXPECT_EQ(Formatted(u"[%s%a%g%d]"), "[0]");
  EXPECT_EQ(Formatted(u"%99999999999d", 1), std::string(99, ' '));
  EXPECT_EQ(FormatUnicodeN(nullptr, 5, u"text"), -1);
}

TEST(Format, TheLimitCutsInsideAnyConversion) {
  const std::u16string whole = u"abcdef!-0042 EFI_SUCCESS 8be4df61";
  // Every limit from 1 up cuts the output at another place, inside each conversion in turn. The
  // result is always limit - 1 characters and a terminator, and a limit of 1 leaves an empty text.
  for (size_t limit = 1; limit <= whole.size(); ++limit) {
    std::vector<CHAR16> buffer(limit);
    EXPECT_EQ(FormatUnicodeN(buffer.data(), limit, u"%s%c%05d %r %g", u"abcdef", u'!', -42, 0, &kGuid), limit - 1);
    EXPECT_TRUE(buffer.data() == whole.substr(0, limit - 1)) << limit;
  }
}

TEST(Format, StatusNamesGoByClass) {
  // The top bits choose the table and the low bits the entry: 2 is EFI_NOT_AVAILABLE_YET in one
  // class and EFI_DBE_BOF in another. Codes just past the end of a table, such as error 31, give
  // null.
  const std::pair<EFI_STATUS, const char*> cases[] = {
      {4, "EFI_WARN_BUFFER_TOO_SMALL"},
      {5, nullptr},
      {0x6000'0000'0000'0001, "EFI_WARN_INTERRUPT_SOURCE_QUIESCED"},
      {0xA000'0000'0000'0002, "EFI_NOT_AVAILABLE_YET"},
      {0xE000'0000'0000'0000, "EFI_INTERRUPT_PENDING"},
      {0xC000'0000'0000'0000, nullptr},
      {0xC000'0000'0000'0002, "EFI_DBE_BOF"},
      {0x4000'0000'0000'0001, nullptr},
      {kErrorBit, nullptr},
      {EFI_ABORTED, "EFI_ABORTED"},
      {kErrorBit | 30, "EFI_UNDEFINED_30"},
      {kErrorBit | 31, nullptr},
  };
  for (const auto& [status, name] : cases) EXPECT_STREQ(StatusCodeToName(status), name) << std::hex << status;
}

}  // namespace
