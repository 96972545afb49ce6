#include "virtual-board/fan_chip/fan_chip.h"

#include <algorithm>
#include <array>

#include "platform/hardware.h"
#include "platform/partners/fan_chip.h"
#include "platform/partners/sensors.h"
#include "platform/protocol.h"

namespace vboard {
namespace {

constexpr uint8_t kBanks = 4;
constexpr uint8_t kLineFirst = 0x60, kLineStride = 8;
constexpr uint8_t kBendFirst = 0x10, kBendStride = 16;
constexpr uint8_t kRunsBelowStart = 0x80;
constexpr uint8_t kIncreaseOn = 0x80;

// One fan's curve registers in bank 0.
struct FanLine {
  uint8_t stop;  // 0x80, or the temperature below which the fan stands
  uint8_t startTemperature;
  uint8_t fullTemperature;
  uint8_t startDuty;
  uint8_t slope;  // eighths of a duty step per degree in bits 0-6
  uint8_t reserved[3];
};
static_assert(sizeof(FanLine) == kLineStride);

// And its bend in bank 2: past the middle temperature the slope changes by a signed 7-bit amount.
struct FanBend {
  uint8_t middleTemperature;
  uint8_t slopeIncrease;  // bit 7 turns the bend on
  uint8_t reserved[14];
};
static_assert(sizeof(FanBend) == kBendStride);

struct FanModel {
  uint32_t fullSpeed;     // RPM at duty 255
  uint8_t stallDuty;      // below it the fan does not turn
  uint8_t temperature;    // where it drifts around
  uint8_t drift;          // how far up and down
  uint32_t driftSeconds;  // over how long
  FanLine resetLine;
};

constexpr FanModel kFans[2] = {
    {2400, 55, 40, 12, 40, {kRunsBelowStart, 40, 70, 77, 47}},
    {1800, 75, 33, 4, 90, {kRunsBelowStart, 40, 70, 90, 44}},
};

struct FanChipState {
  std::array<std::array<uint8_t, 256>, kBanks> banks{};
  bool reset = false;
};

FanChipState gChip;

void Reset() {
  if (gChip.reset) return;
  gChip.reset = true;
  for (uint8_t fan = 1; fan <= 2; ++fan) {
    const FanLine& line = kFans[fan - 1].resetLine;
    std::copy_n(reinterpret_cast<const uint8_t*>(&line), sizeof line,
                &gChip.banks[0][kLineFirst + kLineStride * (fan - 1)]);
  }
}

FanLine& Line(uint8_t fan) {
  return *reinterpret_cast<FanLine*>(&gChip.banks[0][kLineFirst + kLineStride * (fan - 1)]);
}
FanBend& Bend(uint8_t fan) {
  return *reinterpret_cast<FanBend*>(&gChip.banks[2][kBendFirst + kBendStride * (fan - 1)]);
}

// Up and down in a triangle, from the time-stamp counter at roughly a gigahertz.
uint8_t DriftingTemperature(const FanModel& model) {
  const uint64_t half = uint64_t{model.driftSeconds} * 1'000'000'000 / 2;
  const uint64_t phase = ReadTsc() % (2 * half);
  const uint64_t rise = phase < half ? phase : 2 * half - phase;
  return static_cast<uint8_t>(model.temperature - model.drift + 2 * model.drift * rise / half);
}

bool IsFan(uint8_t fan) { return fan == 1 || fan == 2; }

uint8_t ComputedRegister(uint8_t index, bool& computed) {
  computed = true;
  if (index >= kFanTemperatureFirst && index < kFanTemperatureFirst + 2) {
    return FanTemperature(index - kFanTemperatureFirst + 1);
  }
  if (index >= kFanSpeedFirst && index < kFanSpeedFirst + 4) {
    const uint32_t speed = FanSpeed((index - kFanSpeedFirst) / 2 + 1);
    return static_cast<uint8_t>((index - kFanSpeedFirst) % 2 ? speed : speed >> 8);
  }
  computed = false;
  return 0;
}

[[nodiscard]] EFI_STATUS EFIAPI ReadRegister(uint8_t bank, uint8_t index, uint8_t* value) {
  if (bank >= kBanks || !value) return EFI_INVALID_PARAMETER;
  *value = FanChipRegister(bank, index);
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS EFIAPI WriteRegister(uint8_t bank, uint8_t index, uint8_t value) {
  if (bank >= kBanks) return EFI_INVALID_PARAMETER;
  SetFanChipRegister(bank, index, value);
  return EFI_SUCCESS;
}

FanChipProtocol gProtocol = {{}, ReadRegister, WriteRegister};

}  // namespace

uint8_t FanChipRegister(uint8_t bank, uint8_t index) {
  Reset();
  if (bank == 0) {
    bool computed;
    const uint8_t value = ComputedRegister(index, computed);
    if (computed) return value;
  }
  return gChip.banks[bank % kBanks][index];
}

void SetFanChipRegister(uint8_t bank, uint8_t index, uint8_t value) {
  Reset();
  bool computed = false;
  if (bank == 0) ComputedRegister(index, computed);
  if (!computed) gChip.banks[bank % kBanks][index] = value;
}

// The hardware monitor's reading where the board has one: the CPU fan follows the processor, the chassis fan the board.
uint8_t FanTemperature(uint8_t fan) {
  if (!IsFan(fan)) return 0;
  if (const auto* sensors = LocateProtocol<SensorProtocol>()) {
    const int32_t tenths =
        sensors->ReadTemperature(fan == 1 ? SensorCode::CpuTemperature : SensorCode::BoardTemperature);
    return static_cast<uint8_t>(std::clamp(tenths / 10, 0, 0xFF));
  }
  return DriftingTemperature(kFans[fan - 1]);
}

uint8_t FanDuty(uint8_t fan) {
  if (!IsFan(fan)) return 0;
  Reset();
  const FanLine& line = Line(fan);
  const FanBend& bend = Bend(fan);
  const int32_t t = FanTemperature(fan);
  if (line.stop != kRunsBelowStart && t < line.stop) return 0;
  if (t <= line.startTemperature) return line.startDuty;
  if (t >= line.fullTemperature) return 0xFF;
  int32_t eighths = line.startDuty * 8 + (line.slope & 0x7F) * (t - line.startTemperature);
  if ((bend.slopeIncrease & kIncreaseOn) && t > bend.middleTemperature) {
    const int32_t increase = static_cast<int8_t>(bend.slopeIncrease << 1) / 2;  // bits 0-6, signed
    eighths += increase * (t - bend.middleTemperature);
  }
  return static_cast<uint8_t>(std::clamp(eighths / 8, 0, 0xFF));
}

uint32_t FanSpeed(uint8_t fan) {
  if (!IsFan(fan)) return 0;
  const FanModel& model = kFans[fan - 1];
  const uint8_t duty = FanDuty(fan);
  return duty < model.stallDuty ? 0 : model.fullSpeed * duty / 0xFF;
}

[[nodiscard]] EFI_STATUS InstallFanChip() {
  Reset();
  return InstallProtocol(&gProtocol);
}

}  // namespace vboard
