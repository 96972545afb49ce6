// The fans' curves from temperature to duty, as setup publishes them to the board's other drivers.
#pragma once

#include <array>
#include <cstddef>

#include "platform/efi/base.h"

enum class FanId : uint32_t { Cpu = 14, Chassis = 15 };

enum class FanProfile : uint32_t { Standard = 0, Silent = 1, Turbo = 2, Manual = 3, FullSpeed = 4 };

// In degrees Celsius, and duties of 0 to 255. In the copy that a graph is given, they are the points' x and y.
struct FanCurve {
  static constexpr size_t kPoints = 5;

  std::array<uint32_t, kPoints> temperatures;
  std::array<uint32_t, kPoints> duties;

  bool operator==(const FanCurve&) const = default;
};

struct FanCurveTable {
  // Null for a profile that is none of the five.
  constexpr const FanCurve* CurveOf(FanProfile wanted) const {
    switch (wanted) {
      case FanProfile::Standard: return &standard;
      case FanProfile::Silent: return &silent;
      case FanProfile::Turbo: return &turbo;
      case FanProfile::Manual: return &manual;
      case FanProfile::FullSpeed: return &fullSpeed;
    }
    return nullptr;
  }

  FanId fan;
  FanProfile profile;  // the one in force
  uint32_t curveForm;  // 0: the presets are programmed with three temperatures; otherwise with two
  uint8_t canStop;     // the user may choose `fanOff`
  uint8_t fanOff;      // the fan stands still below the first temperature of the manual curve
  uint16_t reserved;
  FanCurve standard;
  FanCurve turbo;   // the standard curve at lower temperatures
  FanCurve silent;  // and at higher ones
  FanCurve fullSpeed;
  FanCurve manual;
  uint32_t baseTemperature;  // where the manual curve begins
  uint32_t minimumDuty;
};
static_assert(sizeof(FanCurveTable) == 224 && offsetof(FanCurveTable, fanOff) == 13);
static_assert(offsetof(FanCurveTable, standard) == 16 && offsetof(FanCurveTable, manual) == 176);

// The tables in force.
struct FanCurveTableProtocol {
  static constexpr EFI_GUID kGuid = "668A01C6-3A88-4C0A-9152-A1B83FB84196"_guid;

  FanCurveTable cpu;
  FanCurveTable chassis;
};
static_assert(sizeof(FanCurveTableProtocol) == 448);
