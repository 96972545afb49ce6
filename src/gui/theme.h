// Every colour, size and spacing of the interface. Lengths are those of a 1024 x 768 screen.
#pragma once

#include "gfx/color.h"

namespace theme {

// The palette
inline constexpr gfx::Color kAccent = 0xFF1CECFE;
inline constexpr gfx::Color kPanel = 0xFF2B2C2D;
inline constexpr gfx::Color kText = gfx::kWhite;
inline constexpr gfx::Color kDimmer = gfx::kBlack;
inline constexpr uint8_t kDimmerAlpha = 70;

// Text
inline constexpr int32_t kTitleSize = 18;
inline constexpr int32_t kBodySize = 14;

// Buttons
inline constexpr int32_t kButtonWidth = 130;
inline constexpr int32_t kButtonHeight = 35;
inline constexpr uint8_t kHighlightAlpha = 0x14;  // of the focused fill, on the button that the focus has left

// What a control shows when its attributes say nothing.
namespace unstyled {
inline constexpr gfx::Color kText = 0xFF404040;
inline constexpr gfx::Color kFrame = gfx::kWhite;
inline constexpr gfx::Color kFace = 0x33FFFFFF;
inline constexpr gfx::Color kDisabledFace = 0x0CFFFFFF;
inline constexpr gfx::Color kPanelFace = 0x80FFFFFF;
inline constexpr gfx::Color kPanelFrame = 0xFF404040;
inline constexpr int32_t kTextSize = 20;
}  // namespace unstyled

}  // namespace theme
