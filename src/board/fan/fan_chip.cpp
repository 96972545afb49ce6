#include "board/fan/fan_chip.h"

#include "lib/status_codes.h"
#include "platform/partners/fan_chip.h"

namespace {

const FanChipProtocol* gChip = nullptr;

// Each fan has a block of registers in bank 0 and one in bank 2; register numbers wrap in 8 bits.
constexpr uint8_t kLineBank = 0;
constexpr uint8_t kBendBank = 2;

struct LineRegisters {
  static constexpr uint8_t kFirst = 0x60, kStride = 8;
  static constexpr uint8_t kStop = 0, kStartTemperature = 1, kFullTemperature = 2, kStartDuty = 3, kSlope = 4,
                           kReserved = 5;
};

struct BendRegisters {
  static constexpr uint8_t kFirst = 0x10, kStride = 16;
  static constexpr uint8_t kMiddleTemperature = 0, kSlopeIncrease = 1, kReserved3 = 3, kReserved5 = 5, kReserved9 = 9;
};

constexpr uint8_t kSlopeMask = 0x7F;
constexpr uint8_t kSteepest = 127;
constexpr uint8_t kIncreaseOn = 0x80;
// A fan's bank-0 register 0x14 + fan takes a new curve when bit 7 is set; 0x0A then latches all of them.
constexpr uint8_t kCurveReadyFirst = 0x14;
constexpr uint8_t kLatch = 0x0A;
constexpr uint8_t kBit7 = 0x80;

void Write(uint8_t bank, uint8_t index, uint8_t value) {
  if (gChip) LogIfFailed(gChip->WriteRegister(bank, index, value), u"WriteRegister");
}

uint8_t Read(uint8_t bank, uint8_t index) {
  uint8_t value = 0;
  if (gChip)
    IgnoreStatus(gChip->ReadRegister(bank, index, &value), "a failed read leaves the value that was set before it");
  return value;
}

void SetBit7(uint8_t bank, uint8_t index) { Write(bank, index, Read(bank, index) | kBit7); }
void ClearBit7(uint8_t bank, uint8_t index) { Write(bank, index, Read(bank, index) & ~kBit7); }

uint8_t Line(uint8_t fan, uint8_t field) {
  return static_cast<uint8_t>(LineRegisters::kFirst + LineRegisters::kStride * (fan - 1) + field);
}

uint8_t Bend(uint8_t fan, uint8_t field) {
  return static_cast<uint8_t>(BendRegisters::kFirst + BendRegisters::kStride * (fan - 1) + field);
}

void WriteLine(uint8_t fan, uint8_t field, uint8_t value) { Write(kLineBank, Line(fan, field), value); }
void WriteBend(uint8_t fan, uint8_t field, uint8_t value) { Write(kBendBank, Bend(fan, field), value); }

void ClearBendTail(uint8_t fan) {
  WriteBend(fan, BendRegisters::kReserved5, 0);
  WriteBend(fan, BendRegisters::kReserved9, 0);
}

void TakeNewCurve(uint8_t fan) {
  SetBit7(kLineBank, static_cast<uint8_t>(kCurveReadyFirst + fan));
  SetBit7(kLineBank, kLatch);
  ClearBit7(kLineBank, kLatch);
}

uint8_t AtMostSteepest(uint8_t slope) { return slope > kSteepest ? kSteepest : slope; }

}  // namespace

void UseFanChip(const FanChipProtocol* chip) { gChip = chip; }

uint8_t FanChipSlope(int32_t dutyRise, int32_t temperatureRise) {
  if (temperatureRise == 0) return kSteepest;
  const auto whole = static_cast<uint8_t>(dutyRise / temperatureRise * 8);
  const int32_t eighths = dutyRise * 1000 / temperatureRise % 1000 / 125;
  return static_cast<uint8_t>(whole | eighths);
}

void WriteFanChipCurve(uint8_t fan, uint8_t t0, uint8_t t1, uint8_t t2, uint8_t d0, uint8_t d1) {
  WriteBend(fan, BendRegisters::kSlopeIncrease, 0);
  WriteLine(fan, LineRegisters::kStop, kFanRunsBelowStart);
  WriteLine(fan, LineRegisters::kStartTemperature, t0);
  WriteLine(fan, LineRegisters::kFullTemperature, t2);
  WriteLine(fan, LineRegisters::kStartDuty, d0);
  const uint8_t first = FanChipSlope(d1 - d0, t1 - t0);
  WriteLine(fan, LineRegisters::kSlope, first & kSlopeMask);
  WriteLine(fan, LineRegisters::kReserved, 0);
  WriteBend(fan, BendRegisters::kMiddleTemperature, t1);
  WriteBend(fan, BendRegisters::kReserved3, 0);
  const uint8_t second = FanChipSlope(kFullDuty - d1, t2 - t1);
  WriteBend(fan, BendRegisters::kSlopeIncrease, static_cast<uint8_t>(second - first) | kIncreaseOn);
  ClearBendTail(fan);
  TakeNewCurve(fan);
}

void WriteFanChipCurveShort(uint8_t fan, uint8_t t0, uint8_t t1, uint8_t d0) {
  WriteLine(fan, LineRegisters::kStop, kFanRunsBelowStart);
  WriteLine(fan, LineRegisters::kStartTemperature, t0);
  WriteLine(fan, LineRegisters::kFullTemperature, t1);
  WriteLine(fan, LineRegisters::kStartDuty, d0);
  WriteLine(fan, LineRegisters::kSlope, FanChipSlope(kFullDuty - d0, t1 - t0) & kSlopeMask);
  WriteLine(fan, LineRegisters::kReserved, 0);
  WriteBend(fan, BendRegisters::kSlopeIncrease, 0);
  ClearBendTail(fan);
  TakeNewCurve(fan);
}

void WriteFanChipSlopeCurve(uint8_t fan, uint8_t d3, uint8_t t3, uint8_t d2, uint8_t t2, uint8_t d1, uint8_t t1) {
  uint8_t first = t2 > t1 ? AtMostSteepest(FanChipSlope(d2 - d1, t2 - t1)) : kSteepest;
  const uint8_t second = t3 > t2 ? AtMostSteepest(FanChipSlope(d3 - d2, t3 - t2)) : kSteepest;
  uint8_t increase;
  if (first > second && t3 > t1) {
    // A curve that bends down cannot be programmed: one straight line from the first point to the last.
    first = AtMostSteepest(FanChipSlope(d3 - d1, t3 - t1));
    increase = 0;
  } else {
    increase = static_cast<uint8_t>(second - first);
  }
  WriteBend(fan, BendRegisters::kSlopeIncrease, 0);
  WriteLine(fan, LineRegisters::kStartTemperature, t1);
  WriteLine(fan, LineRegisters::kFullTemperature, t3);
  WriteLine(fan, LineRegisters::kStartDuty, d1);
  const uint8_t keep = Read(kLineBank, Line(fan, LineRegisters::kSlope)) & kBit7;
  WriteLine(fan, LineRegisters::kSlope, keep | first);
  WriteBend(fan, BendRegisters::kMiddleTemperature, t2);
  WriteBend(fan, BendRegisters::kReserved3, 0);
  WriteBend(fan, BendRegisters::kSlopeIncrease, increase | kIncreaseOn);
  ClearBendTail(fan);
  TakeNewCurve(fan);
}

void WriteFanChipFixedDuty(uint8_t fan) {
  WriteLine(fan, LineRegisters::kStop, kFanRunsBelowStart);
  WriteLine(fan, LineRegisters::kStartDuty, kFullDuty);
  WriteBend(fan, BendRegisters::kSlopeIncrease, 0);
  ClearBendTail(fan);
}

void WriteFanStopRegister(uint8_t fan, uint8_t value) { WriteLine(fan, LineRegisters::kStop, value); }
