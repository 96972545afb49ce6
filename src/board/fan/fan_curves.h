// The fans' curves: two preset tables per fan, one per control mode, and the working table of the mode in force,
// which the screens draw and other drivers read.
#pragma once

#include "platform/partners/fan_curve_table.h"

// Builds every table from the board's curves, the user's settings and the calibration, and publishes the working
// tables. Without setup's fan variables the tables stay as they are.
void InitFanCurveTables();

// Fan ids other than the two are ignored. For the chassis fan this also switches the controller's output.
void SetFanControlMode(FanId fan, uint32_t mode);

// Stores the choice into the user's settings and programs the fan. `curve` is read for the manual profile only;
// mode 2 is mode 0 with the three-temperature presets (the CPU fan's).
void ApplyFanSettings(FanId fan, FanProfile profile, const FanCurve* curve, uint32_t mode, uint8_t fanOff);

// Makes the manual curve start at `base`, rise by at least 5 degrees a point and end by 75 degrees.
void ClampFanCurve(FanCurve& curve, uint8_t base);

// After the defaults were loaded: the points of the user's curves that no question of the forms shows, the chassis
// fan's and those of the other mode, take their defaults as well.
void LoadFanCurveDefaults();

void ProgramFanCurve(const FanCurveTable& table, FanProfile profile);
void ProgramFanCurveMode(const FanCurveTable& table, FanProfile profile, uint8_t fanOff);

FanCurveTableProtocol& WorkingFanCurves();
