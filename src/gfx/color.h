#pragma once

#include <array>
#include <cstdint>

namespace gfx {

// 0xAARRGGBB as people write it: the channels are not multiplied by alpha.
using Color = uint32_t;
// 0xAARRGGBB as a bitmap stores it: the channels are multiplied by alpha. Opaque, it is also a frame-buffer pixel.
using Pixel = uint32_t;

inline constexpr uint8_t kOpaque = 255;
inline constexpr Color kTransparent = 0x00000000;
inline constexpr Color kBlack = 0xFF000000;
inline constexpr Color kWhite = 0xFFFFFFFF;

constexpr Color Argb(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) {
  return uint32_t{alpha} << 24 | uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
}
constexpr uint8_t AlphaOf(uint32_t argb) { return argb >> 24; }
constexpr uint8_t RedOf(uint32_t argb) { return argb >> 16; }
constexpr uint8_t GreenOf(uint32_t argb) { return argb >> 8; }
constexpr uint8_t BlueOf(uint32_t argb) { return argb; }
constexpr Color WithAlpha(Color color, uint8_t alpha) { return (color & ~kBlack) | uint32_t{alpha} << 24; }

// One multiplication serves all four channels when each has 16 bits of its own.
inline constexpr uint64_t kChannelLanes = 0x00FF00FF00FF00FF;
constexpr uint64_t SpreadChannels(Pixel pixel) { return (pixel | uint64_t{pixel} << 24) & kChannelLanes; }
constexpr Pixel GatherChannels(uint64_t lanes) { return static_cast<Pixel>(lanes | lanes >> 24); }

// Every channel times factor / 255, rounded.
constexpr Pixel Fade(Pixel pixel, uint8_t factor) {
  constexpr uint64_t kHalves = 0x0080008000800080;
  const uint64_t product = SpreadChannels(pixel) * factor + kHalves;
  return GatherChannels((product + (product >> 8 & kChannelLanes)) >> 8 & kChannelLanes);
}

constexpr Pixel SourceOver(Pixel source, Pixel backdrop) { return source + Fade(backdrop, kOpaque - AlphaOf(source)); }

constexpr Pixel Premultiply(Color color) { return Fade(color | kBlack, AlphaOf(color)); }

constexpr Color Unpremultiply(Pixel pixel) {
  const unsigned alpha = AlphaOf(pixel);
  if (alpha == 0 || alpha == kOpaque) return pixel;
  const auto restore = [alpha](unsigned channel) {
    return channel >= alpha ? kOpaque : (channel * kOpaque + alpha / 2) / alpha;
  };
  return Argb(alpha, restore(RedOf(pixel)), restore(GreenOf(pixel)), restore(BlueOf(pixel)));
}

// Four rows, giving red, green, blue and alpha. Each holds the weights of red, green, blue and alpha and then an offset
// in the range of a channel, 0 to 255.
using ColorMatrix = std::array<float, 20>;

}  // namespace gfx
