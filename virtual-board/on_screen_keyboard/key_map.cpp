#include "virtual-board/on_screen_keyboard/key_map.h"

#include <array>

namespace vboard {
namespace {

using enum ScreenKey::Role;

// In pixels. Widths of keys are counted in quarters of an ordinary one.
constexpr int kQuarter = 11, kRowHeight = 40, kGap = 4, kMargin = 8;
constexpr int kRows = 5, kFullQuarters = 60, kPadQuarters = 24;

// Keys of one kind, side by side: one for each character.
struct Run {
  int quarters;
  std::u16string_view plain;
  std::u16string_view shifted = {};
  ScreenKey::Role role = Character;
  std::u16string_view name = {};
  uint16_t scanCode = SCAN_NULL;
};

constexpr Run Named(int quarters, std::u16string_view name, std::u16string_view character,
                    ScreenKey::Role role = Command) {
  return {quarters, character, {}, role, name};
}

constexpr Run Silent(int quarters, std::u16string_view name, uint16_t scanCode, ScreenKey::Role role = Command) {
  return {quarters, {u"", 1}, {}, role, name, scanCode};
}

// clang-format off
constexpr Run kFull[] = {
    {4, u"`1234567890-=", u"~!@#$%^&*()_+"}, Named(8, u"Back", u"\b"),
    Named(6, u"Tab", u"\t"), {4, u"qwertyuiop[]", u"QWERTYUIOP{}"}, {6, u"\\", u"|"},
    Silent(7, u"Caps", SCAN_NULL, CapsLock), {4, u"asdfghjkl;'", u"ASDFGHJKL:\""}, Named(9, u"Enter", u"\r", Enter),
    Silent(8, u"Shift", SCAN_NULL, Shift), {4, u"zxcvbnm,./", u"ZXCVBNM<>?"}, Silent(4, u"Home", SCAN_HOME),
        Silent(4, u"↑", SCAN_UP), Silent(4, u"End", SCAN_END),
    Silent(8, u"Esc", SCAN_ESC), {40, u" "}, Silent(4, u"←", SCAN_LEFT), Silent(4, u"↓", SCAN_DOWN),
        Silent(4, u"→", SCAN_RIGHT),
};

constexpr Run kPad[] = {
    Silent(12, u"Esc", SCAN_ESC), Named(12, u"Back", u"\b"),
    {6, u"789"}, Named(6, u"+", u"+"),
    {6, u"456"}, Named(6, u"-", u"-"),
    {6, u"123"}, Named(6, u"Tab", u"\t"),
    {12, u"0"}, Named(12, u"Enter", u"\r", Enter),
};
// clang-format on

constexpr size_t CountKeys(std::span<const Run> runs) {
  size_t count = 0;
  for (const Run& run : runs) count += run.plain.size();
  return count;
}

template <size_t kCount>
constexpr std::array<ScreenKey, kCount> PlaceKeys(std::span<const Run> runs, int quartersPerRow) {
  std::array<ScreenKey, kCount> keys{};
  size_t count = 0;
  int quarters = 0;
  for (const Run& run : runs) {
    for (size_t i = 0; i < run.plain.size(); ++i, quarters += run.quarters) {
      const auto area = gfx::IntRect::At(kMargin + quarters % quartersPerRow * kQuarter,
                                         kMargin + quarters / quartersPerRow * kRowHeight,
                                         run.quarters * kQuarter - kGap, kRowHeight - kGap);
      keys[count++] = {
          area, run.role, run.name, run.plain[i], (run.shifted.empty() ? run.plain : run.shifted)[i], run.scanCode};
    }
  }
  return keys;
}

constexpr auto kFullKeys = PlaceKeys<CountKeys(kFull)>(kFull, kFullQuarters);
constexpr auto kPadKeys = PlaceKeys<CountKeys(kPad)>(kPad, kPadQuarters);

constexpr int Framed(int length) { return length - kGap + 2 * kMargin; }

}  // namespace

CHAR16 ScreenKey::TypedWith(Modifiers modifiers) const {
  const bool capital = modifiers.capsLock && plain >= u'a' && plain <= u'z';
  return modifiers.shift != capital ? shifted : plain;
}

const ScreenKey* KeyMap::KeyAt(int x, int y) const {
  for (const ScreenKey& key : keys) {
    if (key.area.Contains(x, y)) return &key;
  }
  return nullptr;
}

KeyMap GetKeyMap(KeyboardLayout layout) {
  if (layout == KeyboardLayout::Numeric) return {Framed(kPadQuarters * kQuarter), Framed(kRows * kRowHeight), kPadKeys};
  return {Framed(kFullQuarters * kQuarter), Framed(kRows * kRowHeight), kFullKeys};
}

}  // namespace vboard
