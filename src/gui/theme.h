// Every colour, size and spacing of the interface. Lengths are those of a 1024 x 768 screen.
#pragma once

#include "gfx/color.h"

namespace theme {

// The palette
inline constexpr gfx::Color kAccent = 0xFF1CECFE;
inline constexpr gfx::Color kWarning = 0xFFFFB547;

// Surfaces, from the back to the front
inline constexpr gfx::Color kBar = 0xFF0D0F11;  // at the top and the bottom of the screen
inline constexpr gfx::Color kBackground = 0xFF14161A;
inline constexpr gfx::Color kSurface = 0xFF1C1F23;  // pages and side panels
inline constexpr gfx::Color kPanel = 0xFF2B2C2D;    // dialogs
inline constexpr gfx::Color kField = 0xFF111316;    // what can be edited or chosen
inline constexpr gfx::Color kControl = 0xFF383C41;  // a button's face
inline constexpr gfx::Color kControlHover = 0xFF4A5058;
inline constexpr gfx::Color kLine = 0xFF41464D;
inline constexpr gfx::Color kHoverFill = 0xFF30353B;
inline constexpr gfx::Color kFocusFill = 0xFF15444B;

// Text and icons
inline constexpr gfx::Color kText = 0xFFFFFFFF;
inline constexpr gfx::Color kTextMuted = 0xFFA0A8B0;
inline constexpr gfx::Color kTextDisabled = 0xFF666D75;
inline constexpr gfx::Color kTextOnAccent = 0xFF05181B;

// Over the page, behind a dialog
inline constexpr gfx::Color kDimmer = gfx::kBlack;
inline constexpr uint8_t kDimmerAlpha = 70;

// Font sizes
inline constexpr int32_t kTitleSize = 18;
inline constexpr int32_t kBodySize = 14;
inline constexpr int32_t kSmallSize = 12;

// Spacing
inline constexpr int32_t kSmallGap = 4;
inline constexpr int32_t kGap = 8;
inline constexpr int32_t kMargin = 16;

// The rows of a settings page
inline constexpr int32_t kRowHeight = 34;
inline constexpr int32_t kFieldWidth = 220;
inline constexpr int32_t kFieldHeight = 26;
inline constexpr int32_t kFramedFieldHeight = 32;
inline constexpr int32_t kFieldTextInset = 12;
inline constexpr int32_t kDropButtonSize = 26;
inline constexpr int32_t kSwitchWidth = 104;
inline constexpr int32_t kIconSize = 18;

// Buttons
inline constexpr int32_t kButtonWidth = 130;
inline constexpr int32_t kButtonHeight = 35;
inline constexpr uint8_t kHighlightAlpha = 0x14;  // of the focused fill, on the button that the focus has left

// Lists
inline constexpr int32_t kRowBandInset = 3;  // of a row's highlight, from its top and bottom

namespace thumb {
inline constexpr gfx::Color kColor = gfx::kWhite;
inline constexpr int32_t kWidth = 3;
inline constexpr int32_t kInset = 10;       // of its left side, from the right edge
inline constexpr int32_t kStubLength = 10;  // when it would fill its track
}  // namespace thumb

namespace tree {
inline constexpr gfx::Color kFocusBar = 0x55FFFFFF;
inline constexpr gfx::Color kHoverBar = 0x33FFFFFF;
inline constexpr int32_t kHeaderHeight = 23;
inline constexpr int32_t kIndent = 20;
inline constexpr int32_t kIconMargin = 5;
}  // namespace tree

// Small parts
inline constexpr int32_t kSeparatorThickness = 2;
inline constexpr int32_t kCaptionSize = 9;  // of a text on a picture

namespace bar {
inline constexpr gfx::Color kTrack = gfx::kWhite;
inline constexpr gfx::Color kFill = 0xFFF08040;
}  // namespace bar

namespace graph {
inline constexpr gfx::Color kCurve = kAccent;
inline constexpr gfx::Color kStoredCurve = 0xFFCCCCCC;
inline constexpr gfx::Color kEditedCurve = 0xFFFF0000;
inline constexpr gfx::Color kHistory = 0x77FFFFFF;
inline constexpr float kCurveWidth = 2;
}  // namespace graph

namespace dial {
inline constexpr gfx::Color kMajorTick = 0xFFD06515;
inline constexpr gfx::Color kMinorTick = 0xFF404040;
inline constexpr gfx::Color kText = 0xFF404040;
inline constexpr int32_t kLabelSize = 10;
inline constexpr int32_t kNumberSize = 18;
}  // namespace dial

// Lists and option boxes
inline constexpr int32_t kListTextInset = 10;
inline constexpr gfx::Color kStatusRed = 0xFFFF0037;

// The clock
inline constexpr int32_t kClockTimeSize = 32;
inline constexpr int32_t kClockDaySize = 12;

// Each of the nine cells in the editor of a date or a time
namespace picker {
inline constexpr int32_t kFieldWidth = 54;
inline constexpr int32_t kFieldHeight = 26;
}  // namespace picker

// The window of the on-screen keyboard
namespace keyboard {
inline constexpr gfx::Color kFrame = 0xFFF08040;
inline constexpr gfx::Color kBlank = 0xFFEFEFEF;  // until the keyboard has drawn
inline constexpr gfx::Color kTitle = kPanel;
inline constexpr gfx::Color kGrip = 0x66FFFFFF;
inline constexpr int32_t kGripWidth = 56;
inline constexpr int32_t kGripHeight = 4;
}  // namespace keyboard

// What a control shows when its attributes say nothing.
namespace unstyled {
inline constexpr gfx::Color kText = 0xFF404040;
inline constexpr gfx::Color kFrame = gfx::kWhite;
inline constexpr gfx::Color kFace = 0x33FFFFFF;
inline constexpr gfx::Color kDisabledFace = 0x0CFFFFFF;
inline constexpr gfx::Color kListFace = gfx::kBlack;
inline constexpr gfx::Color kPanelFace = 0x80FFFFFF;
inline constexpr gfx::Color kPanelFrame = 0xFF404040;
inline constexpr int32_t kTextSize = 20;
}  // namespace unstyled

}  // namespace theme
