#pragma once

#include <cstdint>
#include <optional>

// The axes on which something follows the pointer.
enum class DragMode : uint32_t { Horizontal = 0, Vertical = 1, Both = 2 };

// The range of a position or a size on one axis. Where the two ends cross, the maximum holds.
struct AxisLimits {
  std::optional<int32_t> minimum;
  std::optional<int32_t> maximum;

  constexpr int32_t Clamp(int32_t value) const {
    if (minimum && value < *minimum) value = *minimum;
    return maximum && value > *maximum ? *maximum : value;
  }
};

struct DragLimits {
  AxisLimits x;
  AxisLimits y;
};
