#include "gui/controls/base/typed_value.h"

#include "tests/host/support/firmware_fixture.h"

namespace {

using enum ValueKind;
using enum NumberBase;
using TypedValueTest = FirmwareTest;

TEST_F(TypedValueTest, ValuesBecomeText) {
  const host::Bytes ones(8, 0xFF), time = host::ToBytes(EFI_TIME{2024, 3, 7, 9, 5, 30});
  const std::tuple<host::Bytes, ValueKind, NumberBase, const char*> cases[] = {
      {ones, UInt8, Signed, "255"},
      {ones, Int8, Signed, "-1"},
      {ones, Int64, Hex, "FFFFFFFFFFFFFFFF"},
      {ones, Int64, Unsigned, "18446744073709551615"},
      {host::ToBytes(INT64_MIN), Int64, Signed, "-9223372036854775808"},
      {{7}, UInt32, Unsigned, "7"},
      {{}, UInt64, Signed, "0"},
      {{2}, Flag, Signed, "1"},
      {{'a', 0, 'b', 0}, Text, Signed, "ab"},  // a string that fills its store has no terminator
      {time, Date, Signed, "03/07/2024"},
      {time, Time, Signed, "09:05:30"},
      {time, ShortTime, Signed, "09:05"},
      {ones, Date, Signed, "255/255/65"},
  };
  for (const auto& [value, kind, base, text] : cases)
    EXPECT_EQ(host::ToUtf8(ValueToText(value, kind, base).get()), text);
  EXPECT_EQ(ValueToText(ones, None), nullptr);
}

TEST_F(TypedValueTest, TextsBecomeNumbers) {
  const std::tuple<const CHAR16*, NumberBase, std::optional<uint64_t>> cases[] = {
      {u"1a", Hex, 26}, {u"1a", Signed, 1}, {u" -12", Unsigned, -12}, {u"", Hex, 0}, {u"0x1A", Hex, std::nullopt}};
  for (const auto& [text, base, number] : cases) EXPECT_EQ(ReadAt<uint64_t>(TextToValue(text, UInt8, base), 0), number);
  EXPECT_EQ(TextToValue(u"", Password, Signed).size(), sizeof(CHAR16));
  EXPECT_TRUE(TextToValue(u"1", Flag, Signed).empty());

  EXPECT_EQ(CountValueDigits(0, Signed), 0);
  EXPECT_EQ(CountValueDigits(-128, Signed), 4);
  EXPECT_EQ(CountValueDigits(0x100, Hex), 3);
}

}  // namespace
