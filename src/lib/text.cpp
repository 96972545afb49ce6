#include "lib/text.h"

#include <algorithm>

namespace {

using Text = std::u16string_view;

constexpr Text kEscapeStart = u"\x1b[";
constexpr Text kSpeltEscapeStart = u"\\x1b[";
constexpr CHAR16 kEscapeEnd = u'm';

// Each character keeps as many of its low bits as the new type holds.
template <class To, class From>
PoolPtr<To> Duplicate(std::basic_string_view<From> text) {
  PoolPtr<To> copy = PoolString<To>(text.size());
  const auto convert = [](From character) { return static_cast<To>(std::make_unsigned_t<From>(character)); };
  if (copy) std::transform(text.begin(), text.end(), copy.get(), convert);
  return copy;
}

template <class To, class From>
PoolPtr<To> Duplicate(const From* text) {
  return text ? Duplicate<To, From>(std::basic_string_view<From>(text)) : nullptr;
}

}  // namespace

size_t StrLength(const CHAR16* text) { return std::char_traits<CHAR16>::length(text); }

INTN StrCompareN(const CHAR16* a, const CHAR16* b, UINTN count) {
  for (; count; --count, ++a, ++b) {
    if (*a != *b || !*a) return INTN{*a} - INTN{*b};
  }
  return 0;
}

const CHAR16* StrFind(const CHAR16* text, const CHAR16* pattern) {
  const size_t length = StrLength(pattern);
  do {
    if (StrCompareN(text, pattern, length) == 0) return text;
  } while (*text++);
  return nullptr;
}

void StrCopy(std::span<CHAR16> destination, Text source) {
  if (destination.empty()) return;
  *std::copy_n(source.begin(), std::min(source.size(), destination.size() - 1), destination.data()) = 0;
}

void StrAppend(CHAR16* destination, const CHAR16* source) {
  memmove(destination + StrLength(destination), source, StrSize(source));
}

void TrimTrailingBlanks(CHAR16* text) {
  for (size_t length = StrLength(text); length > 0 && text[length - 1] == u' ';) text[--length] = 0;
}

PoolPtr<CHAR16> DuplicateString(const CHAR16* text) { return Duplicate<CHAR16>(text); }
PoolPtr<CHAR16> DuplicateString(Text text) { return Duplicate<CHAR16>(text); }
PoolPtr<CHAR8> AsciiStrDuplicate(const CHAR8* text) { return Duplicate<CHAR8>(text); }
PoolPtr<CHAR16> AsciiToUnicodeDuplicate(const CHAR8* text) { return Duplicate<CHAR16>(text); }
PoolPtr<CHAR8> UnicodeToAsciiDuplicate(const CHAR16* text) { return Duplicate<CHAR8>(text); }

PoolPtr<CHAR16> StrFromBytes(ByteView utf16) {
  const size_t length = utf16.size() / sizeof(CHAR16);
  PoolPtr<CHAR16> text = PoolString(length);
  if (text && length) memcpy(text.get(), utf16.data(), length * sizeof(CHAR16));
  return text;
}

void UpperCaseAscii(CHAR16* text, size_t count) {
  for (CHAR16& character : std::span(text, count)) {
    if (character >= u'a' && character <= u'z') character -= u'a' - u'A';
  }
}

void WipeBytes(void* data, size_t size) { std::fill_n(static_cast<volatile uint8_t*>(data), size, 0); }

void WipeAndFreeString(CHAR16** slot) {
  if (!*slot) return;
  WipeBytes(*slot, StrLength(*slot) * sizeof(CHAR16));
  IgnoreStatus(PoolFreeAndNull(slot),
               "the pool takes back only its own blocks; there is nothing to do about one it refuses");
}

INTN CompareBytes(const void* a, const void* b, UINTN size) {
  const ByteView first = ViewBytes(a, size), second = ViewBytes(b, size);
  size_t at = 0;
  while (size - at >= sizeof(uint64_t) && ReadAt<uint64_t>(first, at) == ReadAt<uint64_t>(second, at)) {
    at += sizeof(uint64_t);
  }
  while (at < size && first[at] == second[at]) ++at;
  return at == size ? 0 : static_cast<int8_t>(first[at]) - static_cast<int8_t>(second[at]);
}

int32_t UnicodeToInteger(const CHAR16* text, const CHAR16** end) {
  while (*text == u' ' || *text == u'\t') ++text;
  const bool negative = *text == u'-';
  if (negative) ++text;
  if (*text == u'+') ++text;

  const int64_t limit = negative ? -int64_t{INT32_MIN} : INT32_MAX;
  int64_t magnitude = 0;
  for (; *text >= u'0' && *text <= u'9'; ++text) magnitude = std::min(magnitude * 10 + (*text - u'0'), limit);
  if (end) *end = text;
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

void GetColourEscape(const CHAR16* text, std::span<CHAR16, kColourEscapeArea> area) {
  const Text whole = text;
  for (size_t start = whole.find(kEscapeStart); start != Text::npos;) {
    const size_t end = whole.find(kEscapeEnd, start);
    if (end == Text::npos) return;
    std::fill(area.begin(), area.end(), 0);
    *std::copy_n(text + start, std::min(end - start, area.size() - 2), area.data()) = kEscapeEnd;
    start = whole.find(kEscapeStart, end);
  }
}

size_t ColourEscapeLength(Text text) {
  if (!text.starts_with(kEscapeStart) && !text.starts_with(kSpeltEscapeStart)) return 0;
  return std::min(text.find(kEscapeEnd), text.size() - 1) + 1;
}

PoolPtr<CHAR16> StripColourEscapes(const CHAR16* text) { return text ? StripColourEscapes(Text(text)) : nullptr; }

PoolPtr<CHAR16> StripColourEscapes(Text text) {
  PoolPtr<CHAR16> stripped = PoolString(text.size());
  for (CHAR16* to = stripped.get(); to && !text.empty();) {
    const size_t escape = ColourEscapeLength(text);
    if (escape == 0) *to++ = text.front();
    text.remove_prefix(std::max<size_t>(escape, 1));
  }
  return stripped;
}
