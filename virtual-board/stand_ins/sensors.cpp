// The hardware monitor and the voltage regulators. QEMU has none, so each reading drifts up and down by a step every
// second, and the fans turn as the fan controller drives them; a switch "sensor-CODE" (or a host test) pins one.
#include "platform/partners/sensors.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/events.h"
#include "platform/partners/voltage.h"
#include "platform/protocol.h"
#include "virtual-board/fan_chip/fan_chip.h"
#include "virtual-board/stand_ins.h"
#include "virtual-board/switches.h"

namespace vboard {
namespace {

// A triangle wave: up for as many seconds as there are steps, then down again. With {384, 10, 7},
// second 7 gives 384 + 70 = 454, second 10 gives 384 + 10 * min(10, 4) = 424, and second 14 is
// back at 384. The number of steps must be at least 1, as the remainder is taken by twice that; a
// constant reading has a step of 0 instead.
struct Drift {
  int32_t lowest, step, steps;

  int32_t At(uint32_t seconds) const {
    const int32_t phase = static_cast<int32_t>(seconds % (2 * steps));
    return lowest + step * std::min(phase, 2 * steps - phase);
  }
};

struct Sensor {
  uint32_t code;  // a SensorCode, or for a rail the index in kVoltageRails with kRailCode added
  Drift drift;
  bool pinned;
  int32_t pinnedReading;
};

// Lets rails share the table and its lookup with the sensors: rail 3 has code 0x10003.
constexpr uint32_t kRailCode = 0x10000;

constinit Sensor gSensors[] = {
    {uint32_t(SensorCode::CpuTemperature), {384, 10, 7}, false, 0},  // tenths of a degree
    {uint32_t(SensorCode::BoardTemperature), {312, 10, 2}, false, 0},
    {uint32_t(SensorCode::CpuFan), {0, 0, 1}, false, 0},  // from the fan controller, unless pinned
    {uint32_t(SensorCode::ChassisFan), {0, 0, 1}, false, 0},
    {uint32_t(SensorCode::None), {0, 0, 1}, false, 0},
    {uint32_t(SensorCode::CpuCoreVoltage), {1104, 8, 5}, false, 0},  // millivolts
    {uint32_t(SensorCode::Rail3V3), {3296, 8, 3}, false, 0},
    {uint32_t(SensorCode::Rail5V), {5010, 20, 2}, false, 0},
    {uint32_t(SensorCode::Rail12V), {12096, 48, 2}, false, 0},
    {kRailCode + 0, {1200, 0, 1}, false, 0},  // memory
    {kRailCode + 1, {1104, 8, 5}, false, 0},  // processor core
    {kRailCode + 2, {1050, 0, 1}, false, 0},  // SoC
    {kRailCode + 3, {1050, 0, 1}, false, 0},  // chipset
    {kRailCode + 4, {1800, 0, 1}, false, 0},  // PLL
    {kRailCode + 5, {1800, 0, 1}, false, 0},  // standby
    {kRailCode + 6, {600, 0, 1}, false, 0},   // termination
    {kRailCode + 7, {600, 0, 1}, false, 0},   // reference
    {kRailCode + 8, {1150, 0, 1}, false, 0},  // graphics
};
// Catches a rail added to kVoltageRails without a row above. The order is not checked, and each
// row's number must match the rail's index there.
static_assert(std::size(gSensors) == 9 + std::size(kVoltageRails));

// One clock for all sensors, so readings taken within the same second agree with each other.
constinit uint32_t gSeconds = 0;

Sensor* FindSensor(uint32_t code) {
  const auto found = std::ranges::find(gSensors, code, &Sensor::code);
  return found == std::end(gSensors) ? nullptr : &*found;
}

// A switch's decimal number may have a sign.
bool PinFromSwitch(Sensor& sensor) {
  // The prefix takes 7 characters and a 32-bit code at most 10, so the zeros that fill the rest
  // end the string.
  char name[24] = "sensor-";
  uint32_t code = sensor.code, digits = 0;
  char reversed[10];
  // Digits come out last first and are turned round below. Codes are in decimal, so rail 3 answers
  // to "sensor-65539". The loop runs once even for code 0, which needs its one digit.
  do reversed[digits++] = static_cast<char>('0' + code % 10);
  while ((code /= 10) != 0);
  for (size_t at = 7; digits > 0; ++at) name[at] = reversed[--digits];
  const std::optional<std::string_view> value = SwitchValue(name);
  if (!value) return false;
  const std::optional<uint32_t> number = SwitchNumber(name);
  sensor.pinned = true;
  // The sign is read from the text and applied to the number. A value that yields no number pins
  // the reading to 0.
  sensor.pinnedReading = static_cast<int32_t>(number.value_or(0)) * (value->starts_with('-') ? -1 : 1);
  return true;
}

int32_t Read(uint32_t code) {
  const Sensor* sensor = FindSensor(code);
  if (!sensor) return 0;
  // A pin goes before the fan controller and the drift, so it holds for fans as well.
  if (sensor->pinned) return sensor->pinnedReading;
  // The fans turn as the fan controller drives them.
  if (code == uint32_t(SensorCode::CpuFan)) return static_cast<int32_t>(FanSpeed(1));
  if (code == uint32_t(SensorCode::ChassisFan)) return static_cast<int32_t>(FanSpeed(2));
  return sensor->drift.At(gSeconds);
}

EFIAPI int32_t ReadReading(SensorCode code) { return Read(static_cast<uint32_t>(code)); }

// The protocol's function is not told which rail it is asked for, so each rail gets an instance
// with its index built in.
template <size_t kRail>
EFIAPI EFI_STATUS ReadRail(uint64_t* millivolts) {
  // Below, a negative pinned reading is raised to 0, since the unsigned result would turn it into
  // a huge voltage.
  if (!millivolts) return EFI_INVALID_PARAMETER;
  *millivolts = static_cast<uint64_t>(std::max(Read(kRailCode + kRail), 0));
  return EFI_SUCCESS;
}

constinit SensorProtocol gSensorProtocol{ReadReading, ReadReading, ReadReading};

template <size_t... kRails>
constexpr std::array<VoltageProtocol, sizeof...(kRails)> MakeRails(std::index_sequence<kRails...>) {
  // One protocol for each index, in the order of kVoltageRails, which the installation relies on
  // when it pairs them with the GUIDs.
  return {VoltageProtocol{ReadRail<kRails>}...};
}
constinit auto gRails = MakeRails(std::make_index_sequence<std::size(kVoltageRails)>());

EFIAPI void CountSecond(EFI_EVENT, void*) { ++gSeconds; }

}  // namespace

void PinSensorReading(uint32_t code, int32_t reading) {
  // Keeps the code and the drift and replaces the rest. An unknown code is ignored.
  if (Sensor* sensor = FindSensor(code)) *sensor = {sensor->code, sensor->drift, true, reading};
}

void PinRailReading(const EFI_GUID& rail, int32_t millivolts) {
  // The GUID's position in the list gives the sensor code; a rail that is not listed is ignored.
  const auto found = std::ranges::find(kVoltageRails, rail);
  if (found != std::end(kVoltageRails))
    PinSensorReading(kRailCode + static_cast<uint32_t>(found - std::begin(kVoltageRails)), millivolts);
}

[[nodiscard]] EFI_STATUS InstallSensors() {
  // Before the protocols go in, so that even the first reading a driver takes is the pinned one.
  for (Sensor& sensor : gSensors) PinFromSwitch(sensor);
  Event clock;
  if (const EFI_STATUS status = clock.CreateTimerEvent(TimerPeriodic, kTimerSecond, CountSecond); EFI_ERROR(status))
    return status;
  // Gives up ownership, or the timer would be closed on return and the readings would stand still.
  clock.release();
  EFI_HANDLE handle = nullptr;
  if (const EFI_STATUS status = InstallProtocol(handle, &gSensorProtocol); EFI_ERROR(status)) return status;
  for (size_t rail = 0; rail < std::size(kVoltageRails); ++rail) {
    const EFI_STATUS status =
        gBS->InstallProtocolInterface(&handle, &kVoltageRails[rail], EFI_NATIVE_INTERFACE, &gRails[rail]);
    if (EFI_ERROR(status)) return status;
  }
  return EFI_SUCCESS;
}

}  // namespace vboard
