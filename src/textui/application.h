// The text-mode setup program.
#pragma once

#include <cstdint>

// Where a control's prompt and value stand in its frame, in columns.
struct ControlColumns {
  uint16_t leftMargin;
  uint16_t labelColumn;
  uint16_t valueGap;
};
inline constinit ControlColumns ControlLayout{};

// Sets the console's mode, and chooses the page layout for its width.
void InitTextModeLayout();

// Swaps the input handling of the date, time and numeric controls for versions that follow a changing value.
void InstallRefreshOnlyControls();
