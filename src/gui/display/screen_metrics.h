// The size of the screen. The interface is designed for 1024 x 768, and its lengths are scaled to any other size.
#pragma once

#include <cstdint>

inline constexpr int32_t kDesignWidth = 1024;
inline constexpr int32_t kDesignHeight = 768;

inline constinit int32_t gScreenWidth = kDesignWidth;
inline constinit int32_t gScreenHeight = kDesignHeight;

inline float HorizontalScale() { return static_cast<float>(gScreenWidth) / kDesignWidth; }
inline float VerticalScale() { return static_cast<float>(gScreenHeight) / kDesignHeight; }

// A designed length in pixels, truncated. Font sizes take the vertical factor.
inline int32_t ScaleX(int32_t length) { return static_cast<int32_t>(static_cast<float>(length) * HorizontalScale()); }
inline int32_t ScaleY(int32_t length) { return static_cast<int32_t>(static_cast<float>(length) * VerticalScale()); }
