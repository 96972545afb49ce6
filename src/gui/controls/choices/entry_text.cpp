/*
 * Reads the marks that an option's text can start with: colours before the words, or a status tag
 * as the last of three options. Fields sit at fixed offsets and Read does not check bounds, so the
 * parsers test size and mark first. The views they return point into the given text and last no
 * longer than it.
 */
#include "gui/controls/choices/entry_text.h"

#include "gui/theme.h"

namespace {

struct HexField {
  size_t start, digits;
};

constexpr HexField kLength{4, 2};  // of both kinds

constexpr std::u16string_view kPrefixMark = u"[:C";
constexpr HexField kPrefixTextColor{7, 8};
constexpr HexField kPrefixFillColor{16, 8};
constexpr size_t kPrefixSize = 25;

constexpr std::u16string_view kTagMark = u"[:";
constexpr size_t kTagKind = 2;
constexpr size_t kTagColor = 7;
constexpr size_t kTagSize = 13;
constexpr size_t kTaggedListSize = 3;

std::u16string_view ViewOf(const CHAR16* text) { return text ? text : u""; }

// Anything else counts as 0, lower case too.
uint32_t DigitValue(CHAR16 digit) {
  const size_t value = std::u16string_view(u"0123456789ABCDEF").find(digit);
  return value == std::u16string_view::npos ? 0 : value;
}

uint32_t Read(std::u16string_view text, HexField field) {
  uint32_t value = 0;
  for (size_t i = 0; i < field.digits; ++i) value = value * 16 + DigitValue(text[field.start + i]);
  return value;
}

std::u16string_view WordsBehind(std::u16string_view text, size_t headSize) {
  // The stated length is cut to what is there: 04 before Safe gives Safe, and FF gives the same
  // four characters and no more.
  return {text.data() + headSize, std::min<size_t>(Read(text, kLength), text.size() - headSize)};
}

}  // namespace

std::optional<ColorPrefix> ParseColorPrefix(const CHAR16* text) {
  const std::u16string_view view = ViewOf(text);
  if (view.size() < kPrefixSize || !view.starts_with(kPrefixMark)) return std::nullopt;
  return ColorPrefix{WordsBehind(view, kPrefixSize), Read(view, kPrefixTextColor), Read(view, kPrefixFillColor)};
}

bool IsEntryTag(const CHAR16* text) {
  const std::u16string_view view = ViewOf(text);
  return view.size() >= kTagSize && view.starts_with(kTagMark) && view[kTagSize - 1] == u']';
}

bool EndsInEntryTag(const OptionList& options) {
  return options.entries.size() == kTaggedListSize && IsEntryTag(options.entries.back().get());
}

std::optional<OptionStatus> StatusOf(const OptionList& options) {
  if (!EndsInEntryTag(options)) return std::nullopt;
  // The tag is known to have at least kTagSize characters by now, so the indices 2 and 7 are in
  // range.
  const std::u16string_view tag = options.entries.back().get();
  if (tag[kTagKind] == u'N') return std::nullopt;
  return OptionStatus{WordsBehind(tag, kTagSize), tag[kTagColor] == u'R' ? theme::kStatusRed : theme::kText};
}
