// The live readings beside the timing and voltage settings, from both generations of memory controller.
#include <map>

#include "board/info/board_info.h"
#include "board/memory/memory_controller.h"
#include "platform/partners/board_registers.h"
#include "platform/partners/voltage.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/uefi/hardware.h"

namespace {

using namespace memory;

// Both controllers in one: the DCT registers by the DCT selected, the SMN registers by address.
class DramTimings : public FirmwareTest {
 protected:
  // Wires both register models to this object's fields, so what a test puts in the maps is what
  // the next read finds. The DCT select, the extra offset and the SMN index act as latches: a
  // write to one picks what a later data read returns.
  DramTimings() {
    host::Implement(registers.ReadRegister, [](BoardRegisterProtocol*, uint16_t number, uint8_t* value) {
      if (number != BoardRegisterProtocol::kPlatformRegister) return EFI_UNSUPPORTED;
      *value = gKind | 0x80;  // the flag must not count
      return EFI_SUCCESS;
    });
    host::Install(&registers);
    // An address outside the four ports falls through to the selected DCT's map, where bit 0 of
    // the select register picks the controller. A register that no test set reads as 0, since the
    // map's operator[] inserts a zero.
    host::Hardware().onReadPhysical = [this](EFI_PHYSICAL_ADDRESS address, UINTN) -> uint32_t {
      ++reads;
      if (address == kDctSelect) return select;
      // With extraAnswers false the done bit is left out, so a poll for it never succeeds.
      if (address == kDctExtraOffset) return extraOffset | (extraAnswers ? kDctExtraDone : 0);
      if (address == kDctExtraData) return dctExtra[select & 1][extraOffset];
      if (address == kSmnData) return smn[smnIndex];
      return dct[select & 1][address];
    };
    // Only the three latches take writes; a write to another address is dropped and leaves the
    // maps as the test set them.
    host::Hardware().onWritePhysical = [this](EFI_PHYSICAL_ADDRESS address, UINTN, uint32_t value) {
      if (address == kDctSelect) select = value;
      if (address == kDctExtraOffset) extraOffset = value;
      if (address == kSmnIndex) smnIndex = value;
    };
  }

  static void SetKind(ProcessorKind kind) { gKind = static_cast<uint8_t>(kind); }

  static std::optional<uint8_t> Count(EFI_STRING_ID item) {
    // Starts at 77, a count that no case expects, to show that a refused item leaves the caller's
    // variable untouched.
    uint8_t count = 77;
    if (!BoardInfoProviderTable.IsDramTimingItem(item, count)) {
      EXPECT_EQ(count, 77);
      return std::nullopt;
    }
    return count;
  }

  // After the rows are built, as the screens do.
  static std::u16string Text(EFI_STRING_ID item, uint8_t which) {
    uint8_t count;
    BoardInfoProviderTable.IsDramTimingItem(item, count);
    const PoolPtr<CHAR16> text = BoardInfoProviderTable.FormatDramTimingText(item, which);
    return text ? std::u16string(text.get()) : u"(none)";
  }

  void PopulateDct(uint8_t which) { dct[which][kDctPresence[1]] = 0x1; }

  // Static because the ReadRegister lambda captures nothing and so cannot reach the object.
  static inline uint8_t gKind = 0;
  BoardRegisterProtocol registers{};
  // The select register starts with bits 4 to 7 set, so that a test can see them survive a
  // selection.
  uint32_t select = 0xF0, extraOffset = 0, smnIndex = 0;
  bool extraAnswers = true;
  std::map<EFI_PHYSICAL_ADDRESS, uint32_t> dct[2];
  std::map<uint32_t, uint32_t> dctExtra[2];
  std::map<uint32_t, uint32_t> smn;
  int reads = 0;
};

TEST_F(DramTimings, TheItemsDependOnTheController) {
  // An empty count means that the item is refused under that controller: 2029 is accepted for Dct
  // and refused for SmnUnit1A. Item 1936 gives 255 even when the kind is Unknown, so it does not
  // depend on finding a controller.
  const std::tuple<ProcessorKind, EFI_STRING_ID, std::optional<uint8_t>> cases[] = {
      {ProcessorKind::Dct, 1981, 1},        {ProcessorKind::Dct, 2029, 1},       {ProcessorKind::Dct, 2104, 1},
      {ProcessorKind::SmnUnit1A, 2104, 1},  {ProcessorKind::SmnUnit0A, 2203, 1}, {ProcessorKind::SmnUnit1A, 2029, {}},
      {ProcessorKind::Unknown, 1981, {}},   {ProcessorKind::Dct, 1913, 255},     {ProcessorKind::Unknown, 1936, 255},
      {ProcessorKind::SmnUnit1A, 9999, {}},
  };
  for (const auto& [kind, item, count] : cases) {
    SetKind(kind);
    EXPECT_EQ(Count(item), count) << int(kind) << " " << item;
  }
}

TEST_F(DramTimings, TheOlderControllerReadsEachDctByItself) {
  SetKind(ProcessorKind::Dct);
  PopulateDct(0);
  PopulateDct(1);
  // All four fields differ, so a read of the wrong DCT or the wrong half shows: DCT 0 holds 291
  // for channel B, and DCT 1 holds 1620 for channel A.
  dct[0][kConfigWindow + 0xC22A0] = 0x0123'0456;  // item 1993: channel A bits 0-10, channel B bits 16-26
  dct[1][kConfigWindow + 0xC22A0] = 0x0321'0654;
  // Two fields in one register: 16 in the lowest byte for item 1981, and 18 from bit 8 for item
  // 1983.
  dct[0][kConfigWindow + 0xC2200] = 16 | 18 << 8;
  EXPECT_EQ(Text(1993, 0), u" 1110");  // 0x456
  EXPECT_EQ(Text(1993, 1), u"  801");  // 0x321
  EXPECT_EQ(Text(1981, 0), u"   16");
  EXPECT_EQ(Text(1983, 0), u"   18");
  EXPECT_EQ(Text(2104, 0), u"   18");  // the board's form names the read and the write delay
  EXPECT_EQ(Text(2106, 0), u"   18");
  // DCT 1 has memory but this register was not set, so a populated channel shows a zero and not an
  // empty text.
  EXPECT_EQ(Text(1981, 1), u"    0");
  EXPECT_EQ(Text(2027, 0), u"    1");  // its bit is clear, and it counts from 1
  EXPECT_EQ(select & ~0x7u, 0xF0u);    // the other bits of the select register stay
}

TEST_F(DramTimings, AChannelWithoutMemoryShowsNothing) {
  SetKind(ProcessorKind::Dct);
  PopulateDct(0);
  // The timing is there to be read, so the empty text for channel 1 must come from the presence
  // check.
  dct[1][kConfigWindow + 0xC2200] = 16;
  EXPECT_EQ(Text(1981, 1), u"");
  EXPECT_EQ(Text(1981, 2), u"");
  EXPECT_EQ(Text(1981, 3), u"");
  EXPECT_EQ(Text(1981, 4), u"  0");
  EXPECT_EQ(Text(1981, 9), u"");
}

TEST_F(DramTimings, ImpedancesAreShownByTheirLabels) {
  SetKind(ProcessorKind::Dct);
  PopulateDct(0);
  // Each row gives the item, its offset behind the extra data port, the raw code and the label.
  // For item 2033 code 49 reads as 53.3 and code 50 as 0, while 127 still finds its label with bit
  // 7 set beside it.
  const std::tuple<EFI_STRING_ID, uint32_t, uint32_t, std::u16string> cases[] = {
      {2033, 0x10041, 49, u" 53.3"},   {2033, 0x10041, 50, u"    0"},  {2033, 0x10041, 0x80 | 127, u" 26.7"},
      {2029, 0x3041, 7, u"   40"},     {2032, 0x102041, 63, u"   20"}, {2030, 0x209041, 2, u"    0"},
      {2035, 0x1B04D, 0x1F, u"   80"},
  };
  for (const auto& [item, offset, code, label] : cases) {
    dctExtra[0][offset] = code;
    EXPECT_EQ(Text(item, 0), label) << item << " " << code;
  }
}

TEST_F(DramTimings, AnExtraDataPortThatNeverAnswersIsGivenUp) {
  SetKind(ProcessorKind::Dct);
  PopulateDct(0);
  extraAnswers = false;
  EXPECT_EQ(Text(2033, 0), u"");
  // A poll without a limit would hang in the call above; the number of physical reads bounds how
  // long it may keep trying.
  EXPECT_LT(reads, 1'000'000);
}

TEST_F(DramTimings, TheNewerControllerFindsChannelAByTheKind) {
  smn[0x50200] = 0x1;  // only the unit at 0x50000 has memory
  smn[0x50204] = 22 | 40 << 8;
  // The unit at 0x150000 has no presence bit set, so this 19 must not appear under either kind.
  smn[0x150204] = 19;
  SetKind(ProcessorKind::SmnUnit1A);  // channel B is that unit
  EXPECT_EQ(Text(1981, 0), u"");
  EXPECT_EQ(Text(1981, 1), u"   22");
  EXPECT_EQ(Text(1987, 1), u"   40");
  SetKind(ProcessorKind::SmnUnit0A);
  // The registers are unchanged, but SmnUnit0A makes the unit at 0x50000 channel A, so the texts
  // trade places.
  EXPECT_EQ(Text(1981, 0), u"   22");
  EXPECT_EQ(Text(1981, 1), u"");
  smn[0x150200] = 0x80;  // bit 7 is not among the presence bits
  EXPECT_EQ(Text(1981, 1), u"");
}

TEST_F(DramTimings, VoltagesAreShownInVolts) {
  // Static so that the captureless Read function can reach it.
  static uint64_t millivolts;
  static VoltageProtocol rail;
  host::Implement(rail.Read, [](uint64_t* value) {
    *value = millivolts;
    return EFI_SUCCESS;
  });
  EXPECT_EQ(Text(1913, kVoltageItem), u"0.000V");  // no regulator
  host::Install(kMemoryVoltageGuid, &rail);
  // The value is split at the thousand and the rest is padded to three digits: 12345 gives 12 and
  // 345, and 5 gives 0 and 005.
  const std::pair<uint64_t, std::u16string> cases[] = {{5, u"0.005V"},    {50, u"0.050V"}, {1050, u"1.050V"},
                                                       {1200, u"1.200V"}, {0, u"0.000V"},  {12345, u"12.345V"}};
  for (const auto& [value, text] : cases) {
    millivolts = value;
    EXPECT_EQ(Text(1913, kVoltageItem), text);
  }
  // The fake rail still holds 12345, so the zero shows that item 1814 does not read it.
  EXPECT_EQ(Text(1814, kVoltageItem), u"0.000V");  // another rail
}

}  // namespace
