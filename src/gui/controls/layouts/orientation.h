#pragma once

#include <cstdint>

enum class Orientation : int32_t { None = -1, Vertical = 0, Horizontal = 1 };
