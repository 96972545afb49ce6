// Turns a fan curve into the fan controller's registers. Fan 1 is the CPU fan, fan 2 the chassis fan; temperatures
// are in degrees Celsius and duties 0 to 255.
#pragma once

#include "platform/efi/base.h"

struct FanChipProtocol;

inline constexpr uint8_t kFullDuty = 255;

// Where the writes below go; null sends them nowhere.
void UseFanChip(const FanChipProtocol* chip);

// The controller's line slope in duty steps per degree, with three fraction bits, wrapped to 8 bits. Equal
// temperatures give the steepest slope, 127.
uint8_t FanChipSlope(int32_t dutyRise, int32_t temperatureRise);

// From (t0, d0) to (t1, d1), then on to full duty at t2.
void WriteFanChipCurve(uint8_t fan, uint8_t t0, uint8_t t1, uint8_t t2, uint8_t d0, uint8_t d1);
// From (t0, d0) straight to full duty at t1.
void WriteFanChipCurveShort(uint8_t fan, uint8_t t0, uint8_t t1, uint8_t d0);
// From (t1, d1) through (t2, d2) to (t3, d3). The caller then writes the stop register, `FanStopRegister`.
void WriteFanChipSlopeCurve(uint8_t fan, uint8_t d3, uint8_t t3, uint8_t d2, uint8_t t2, uint8_t d1, uint8_t t1);
void WriteFanChipFixedDuty(uint8_t fan);

// Bank 0: 0x80 lets the fan run below the start temperature; any other value is the temperature it stops below.
inline constexpr uint8_t kFanRunsBelowStart = 0x80;
void WriteFanStopRegister(uint8_t fan, uint8_t value);
