// The plot of the fan curve graph: 0 to 100 degrees Celsius from left to right, and 100 to 0 percent from the top down.
#pragma once

#include <cstdint>

namespace fan_plot {

inline constexpr int32_t kWidth = 495;
inline constexpr int32_t kHeight = 246;
inline constexpr int32_t kFullScale = 100;

// value * to / from + 0.5, truncated.
constexpr int32_t Rescale(int32_t value, int32_t from, int32_t to) { return (2 * value * to + from) / (2 * from); }

constexpr int32_t TemperatureAt(int32_t x) { return Rescale(x, kWidth, kFullScale); }
constexpr int32_t DutyAt(int32_t y) { return Rescale(kHeight - y, kHeight, kFullScale); }
constexpr int32_t XOfTemperature(int32_t degrees) { return Rescale(degrees, kFullScale, kWidth); }

}  // namespace fan_plot
