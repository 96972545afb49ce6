/*
 * Checks the slope arithmetic, and then the exact register accesses by which each curve form
 * reaches the fan controller. The writers run against a fake chip that logs reads and writes, and
 * the log is compared as one string, so an added, dropped or reordered access fails. In bank 0,
 * fan 1 has registers 0x60 to 0x65 and fan 2 has 0x68 to 0x6D.
 */
#include "board/fan/fan_chip.h"

#include <functional>

#include "tests/host/board/fan/fake_fan_chip.h"
#include "tests/host/support/firmware_fixture.h"

namespace {

class FanChip : public FirmwareTest {
 protected:
  FakeFanChip chip;
};

// A slope of 100 over 30 has 3 whole steps, worth 3 x 8 = 24, and the remainder adds 10 x 8 / 30 =
// 2, which makes 26.
TEST_F(FanChip, SlopeIsInEighthsWrappedToEightBits) {
  const struct {
    int32_t dutyRise, temperatureRise;
    uint8_t slope;
  } cases[] = {
      {100, 30, 26},  {204, 25, 65}, {204, 30, 54},
      {255, 10, 204}, {0, 20, 0},    {-50, 20, 252},  // -2 x 8, ORed with the -4 eighths that the remainder gives
      {255, 5, 152},                                  // 51 x 8 loses its top bit
      {90, 0, 127},                                   // equal temperatures would divide by zero
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FanChipSlope(c.dutyRise, c.temperatureRise), c.slope) << c.dutyRise << " over " << c.temperatureRise;
  }
}

// In the first row the slope climbs from duty 51 to 255 over 30 degrees: 204 over 30 is 54, or
// 0x36. In the row "three temperatures" the first slope is 89 over 20, or 0x23, and the second is
// 115 over 20, or 46. Their difference, 11, goes into w2:21 with bit 7 set, as 0x8b.
TEST_F(FanChip, EachFormWritesItsRegistersInOrder) {
  // In the two slope rows with a steeper start, one line from the lowest to the highest point
  // replaces both slopes, and the increase is 0: 149 over 40 gives 0x1d, and 255 over 20 gives
  // 0x66.
  const struct {
    const char* name;
    std::function<void()> write;
    const char* log;
  } cases[] = {
      {"two temperatures", [] { WriteFanChipCurveShort(1, 40, 70, 51); },
       "w0:60=80 w0:61=28 w0:62=46 w0:63=33 w0:64=36 w0:65=00 w2:11=00 w2:15=00 w2:19=00 "
       "r0:15 w0:15=81 r0:0a w0:0a=85 r0:0a w0:0a=05"},
      {"two equal temperatures", [] { WriteFanChipCurveShort(2, 50, 50, 80); },
       "w0:68=80 w0:69=32 w0:6a=32 w0:6b=50 w0:6c=7f w0:6d=00 w2:21=00 w2:25=00 w2:29=00 "
       "r0:16 w0:16=80 r0:0a w0:0a=85 r0:0a w0:0a=05"},
      {"three temperatures", [] { WriteFanChipCurve(2, 30, 50, 70, 51, 140); },
       "w2:21=00 w0:68=80 w0:69=1e w0:6a=46 w0:6b=33 w0:6c=23 w0:6d=00 w2:20=32 w2:23=00 w2:21=8b "
       "w2:25=00 w2:29=00 r0:16 w0:16=80 r0:0a w0:0a=85 r0:0a w0:0a=05"},
      // The first slope is masked when written, but the increase is taken from all of it.
      {"three temperatures, steep start", [] { WriteFanChipCurve(1, 20, 30, 40, 0, 255); },
       "w2:11=00 w0:60=80 w0:61=14 w0:62=28 w0:63=00 w0:64=4c w0:65=00 w2:10=1e w2:13=00 w2:11=b4 "
       "w2:15=00 w2:19=00 r0:15 w0:15=81 r0:0a w0:0a=85 r0:0a w0:0a=05"},
      {"three temperatures, two equal", [] { WriteFanChipCurve(1, 40, 40, 60, 50, 100); },
       "w2:11=00 w0:60=80 w0:61=28 w0:62=3c w0:63=32 w0:64=7f w0:65=00 w2:10=28 w2:13=00 w2:11=bf "
       "w2:15=00 w2:19=00 r0:15 w0:15=81 r0:0a w0:0a=85 r0:0a w0:0a=05"},
      // The slope register's bit 7 is the controller's own and stays.
      {"slope", [] { WriteFanChipSlopeCurve(1, 255, 70, 128, 50, 51, 30); },
       "w2:11=00 w0:61=1e w0:62=46 w0:63=33 r0:64 w0:64=9e w2:10=32 w2:13=00 w2:11=94 w2:15=00 w2:19=00 "
       "r0:15 w0:15=81 r0:0a w0:0a=85 r0:0a w0:0a=05"},
      {"slope, steeper start", [] { WriteFanChipSlopeCurve(2, 200, 70, 180, 40, 51, 30); },
       "w2:21=00 w0:69=1e w0:6a=46 w0:6b=33 r0:6c w0:6c=1d w2:20=28 w2:23=00 w2:21=80 w2:25=00 w2:29=00 "
       "r0:16 w0:16=80 r0:0a w0:0a=85 r0:0a w0:0a=05"},
      {"slope, a start too steep to program", [] { WriteFanChipSlopeCurve(2, 255, 50, 255, 35, 0, 30); },
       "w2:21=00 w0:69=1e w0:6a=32 w0:6b=00 r0:6c w0:6c=66 w2:20=23 w2:23=00 w2:21=80 w2:25=00 w2:29=00 "
       "r0:16 w0:16=80 r0:0a w0:0a=85 r0:0a w0:0a=05"},
      {"slope, all three temperatures equal", [] { WriteFanChipSlopeCurve(1, 255, 40, 100, 40, 80, 40); },
       "w2:11=00 w0:61=28 w0:62=28 w0:63=50 r0:64 w0:64=ff w2:10=28 w2:13=00 w2:11=80 w2:15=00 w2:19=00 "
       "r0:15 w0:15=81 r0:0a w0:0a=85 r0:0a w0:0a=05"},
      {"fixed duty", [] { WriteFanChipFixedDuty(2); }, "w0:68=80 w0:6b=ff w2:21=00 w2:25=00 w2:29=00"},
  };
  for (const auto& c : cases) {
    // Refilled for each row because the writers change them. Bit 7 is set in 0x64 and clear in
    // 0x6C, so the slope rows cover both states of the bit that has to stay.
    chip.Register(0, 0x15) = 0x01;
    chip.Register(0, 0x16) = 0x00;
    chip.Register(0, 0x0A) = 0x05;
    chip.Register(0, 0x64) = 0x80;
    chip.Register(0, 0x6C) = 0x00;
    c.write();
    EXPECT_EQ(chip.TakeLog(), c.log) << c.name;
  }
}

TEST_F(FanChip, NothingIsWrittenWithoutTheController) {
  // The fake's protocol is still installed, so an empty log shows that the writers stop at the
  // null pointer.
  UseFanChip(nullptr);
  WriteFanChipCurve(1, 20, 30, 40, 0, 255);
  WriteFanChipFixedDuty(1);
  EXPECT_EQ(chip.TakeLog(), "");
}

}  // namespace
