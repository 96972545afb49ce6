// The regions of advanced mode's frame, on a screen of 1024 x 768.
#pragma once

#include <cstdint>

namespace frame {

inline constexpr int32_t kTopBarHeight = 75;

inline constexpr int32_t kSetupY = 81;
inline constexpr int32_t kSetupHeight = 607;
// These lie in the setup area.
inline constexpr int32_t kTabsX = 44;
inline constexpr int32_t kTabsWidth = 749;
inline constexpr int32_t kTabsHeight = 29;
inline constexpr int32_t kPageY = 30;
inline constexpr int32_t kPageWidth = 837;
inline constexpr int32_t kPageHeight = 466;
inline constexpr int32_t kHelpY = 514;

inline constexpr int32_t kMonitorX = 844;
inline constexpr int32_t kMonitorY = 80;
inline constexpr int32_t kMonitorWidth = 180;
inline constexpr int32_t kMonitorHeight = 608;

inline constexpr int32_t kBottomBarY = 708;
inline constexpr int32_t kBottomBarHeight = 29;
inline constexpr int32_t kVersionY = 738;

}  // namespace frame
