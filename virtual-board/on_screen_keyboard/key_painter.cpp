#include "virtual-board/on_screen_keyboard/key_painter.h"

#include <algorithm>
#include <bit>

#include "gui/theme.h"
#include "key_caps.h"

namespace vboard {
namespace {

using Pixel = EFI_GRAPHICS_OUTPUT_BLT_PIXEL;

constexpr gfx::Color kBackground = 0xFF1B1C1D;
constexpr gfx::Color kCharacterCap = 0xFF3C3E40;
constexpr gfx::Color kHoveredCap = 0xFF55585B;
constexpr gfx::Color kCommandText = 0xFFC4C7CA;
constexpr int kCornerRadius = 5;
constexpr int kFullCover = UINT8_MAX;

struct CapColors {
  gfx::Color cap, text;
};

CapColors ColorsOf(const ScreenKey& key, const KeyboardState& state) {
  using enum ScreenKey::Role;
  const bool hovered = &key == state.hovered;
  const bool locked =
      (key.role == Shift && state.modifiers.shift) || (key.role == CapsLock && state.modifiers.capsLock);
  if (locked || (hovered && &key == state.pressed)) return {theme::kAccent, kBackground};
  const gfx::Color text = key.role == Enter ? theme::kAccent : key.role == Character ? theme::kText : kCommandText;
  return {hovered ? kHoveredCap : key.role == Character ? kCharacterCap : theme::kPanel, text};
}

// How much of a pixel the cap covers, by how far it lies from the two nearest edges.
int CornerCover(int fromSide, int fromTop) {
  constexpr int kSamples = 4, kScale = 2 * kSamples, kRadius = kCornerRadius * kScale;
  if (fromSide >= kCornerRadius || fromTop >= kCornerRadius) return kFullCover;
  int inside = 0;
  for (int sample = 0; sample < kSamples * kSamples; ++sample) {
    const int dx = kRadius - fromSide * kScale - 2 * (sample % kSamples) - 1;
    const int dy = kRadius - fromTop * kScale - 2 * (sample / kSamples) - 1;
    inside += dx * dx + dy * dy <= kRadius * kRadius;
  }
  return inside * kFullCover / (kSamples * kSamples);
}

const KeyCapGlyph& GlyphOf(std::span<const KeyCapGlyph> face, CHAR16 character) {
  const auto found = std::find_if(face.begin(), face.end(), [=](auto& glyph) { return glyph.character == character; });
  return found != face.end() ? *found : face.front();
}

struct Surface {
  gfx::IntRect area;
  Pixel* pixels;

  void Blend(int x, int y, gfx::Color color, int cover) const {
    if (!area.Contains(x, y)) return;
    Pixel& below = pixels[(y - area.top) * area.Width() + x - area.left];
    const auto above = std::bit_cast<Pixel>(color);
    for (const auto channel : {&Pixel::Red, &Pixel::Green, &Pixel::Blue})
      below.*channel += (above.*channel - below.*channel) * cover / kFullCover;
  }

  void DrawCap(const gfx::IntRect& cap, gfx::Color color) const {
    for (int y = cap.top; y < cap.bottom; ++y) {
      const int fromTop = std::min(y - cap.top, cap.bottom - 1 - y);
      for (int x = cap.left; x < cap.right; ++x)
        Blend(x, y, color, CornerCover(std::min(x - cap.left, cap.right - 1 - x), fromTop));
    }
  }

  void DrawGlyph(const KeyCapGlyph& glyph, int x, int middle, gfx::Color color) const {
    for (int i = 0; i < glyph.width * glyph.height; ++i)
      Blend(x + glyph.left + i % glyph.width, middle + glyph.top + i / glyph.width, color, kKeyCapInk[glyph.ink + i]);
  }

  // Words are set smaller than single signs.
  void DrawLegend(const gfx::IntRect& cap, std::u16string_view text, gfx::Color color) const {
    const auto face = text.size() > 1 ? std::span<const KeyCapGlyph>(kKeyCapWords) : kKeyCapSigns;
    int width = 0;
    for (const CHAR16 character : text) width += GlyphOf(face, character).advance;
    int x = (cap.left + cap.right - width) / 2;
    for (const CHAR16 character : text) {
      const KeyCapGlyph& glyph = GlyphOf(face, character);
      DrawGlyph(glyph, x, (cap.top + cap.bottom) / 2, color);
      x += glyph.advance;
    }
  }
};

}  // namespace

void PaintKeyboard(const KeyMap& map, const KeyboardState& state, const gfx::IntRect& area, Pixel* pixels) {
  std::fill_n(pixels, area.Width() * area.Height(), std::bit_cast<Pixel>(kBackground));
  const Surface surface{area, pixels};
  for (const ScreenKey& key : map.keys) {
    if (!key.area.Intersects(area)) continue;
    const CapColors colors = ColorsOf(key, state);
    const CHAR16 character = key.TypedWith(state.modifiers);
    surface.DrawCap(key.area, colors.cap);
    surface.DrawLegend(key.area, key.name.empty() ? std::u16string_view(&character, 1) : key.name, colors.text);
  }
}

}  // namespace vboard
