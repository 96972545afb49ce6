#include "textui/text_layout.h"

#include <algorithm>

#include "forms/strings/string_width.h"
#include "lib/text.h"
#include "platform/efi/console.h"
#include "platform/vector.h"

namespace {

constexpr UINTN kLongestEscape = 10;
constexpr CHAR16 kLastAscii = 0x7F;

// The console's colours, in order, as ANSI counts them.
constexpr uint8_t kAnsiColours[] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr uint8_t kAnsiForegroundBase = 30;
constexpr uint8_t kAnsiBackgroundBase = 40;

uint8_t ConsoleColour(int ansiColour) {
  const auto* found = std::find(std::begin(kAnsiColours), std::end(kAnsiColours), ansiColour);
  return found == std::end(kAnsiColours) ? EFI_BLACK : found - kAnsiColours;
}

// 0 when `text` does not start with an escape.
UINTN EscapeLength(const CHAR16* text) {
  ColorEscape ignored;
  const UINTN last = ParseColorEscape(text, ignored);
  return last ? last + 1 : 0;
}

struct Extent {
  UINTN characters = 0;
  UINTN columns = 0;
};

Extent Measure(const CHAR16* text, UINTN maxColumns) {
  Extent extent;
  while (text && text[extent.characters]) {
    const UINTN escape = EscapeLength(text + extent.characters);
    const UINTN columns = escape ? 0 : GetGlyphColumns(text[extent.characters]);
    if (columns > maxColumns - extent.columns) break;
    extent.characters += escape ? escape : 1;
    extent.columns += columns;
  }
  return extent;
}

// Takes the next line off a paragraph. It never comes away empty-handed, however small the width.
std::u16string_view TakeLine(std::u16string_view& paragraph, UINTN width) {
  const UINTN fitting = std::max<UINTN>(GetCharsFittingColumns(paragraph.data(), width), 1);
  if (fitting >= paragraph.size()) return std::exchange(paragraph, {});
  const size_t blank = paragraph.rfind(u' ', fitting - 1);
  const bool atBlank = blank != paragraph.npos && blank != 0;
  const std::u16string_view line(paragraph.data(), atBlank ? blank : fitting);
  paragraph.remove_prefix(line.size() + atBlank);
  return line;
}

class WrappedLines {
 public:
  void Add(std::u16string_view line) {
    if (!line.starts_with(u"\x1B[")) Append(colour_);
    Append(line);
    Append(u"\n");
    for (const CHAR16& character : line) {
      if (const UINTN length = EscapeLength(&character)) colour_ = {&character, length};
    }
    if (count_ < UINT16_MAX) ++count_;
  }

  PoolPtr<CHAR16> Finish(uint16_t& lineCount) const {
    auto text = complete_ ? DuplicateString(std::u16string_view(text_.data(), text_.size())) : nullptr;
    lineCount = text ? count_ : 0;
    return text;
  }

 private:
  void Append(std::u16string_view text) { complete_ = complete_ && text_.AppendAll(text); }

  Vector<CHAR16> text_;
  std::u16string_view colour_;
  uint16_t count_ = 0;
  bool complete_ = true;
};

}  // namespace

bool IsWideGlyph(CHAR16 character) {
  if (character <= kLastAscii) return false;
  const CHAR16 text[] = {character, 0};
  return GetStringDisplayWidth(text) / kWidthUnitsPerColumn == 2;
}

UINTN GetGlyphColumns(CHAR16 character) {
  if (character == NARROW_CHAR || character == WIDE_CHAR) return 0;
  return IsWideGlyph(character) ? 2 : 1;
}

UINTN GetTextColumns(const CHAR16* text) { return Measure(text, UINT64_MAX).columns; }

UINTN GetCharsFittingColumns(const CHAR16* text, UINTN columns) { return Measure(text, columns).characters; }

std::u16string_view FirstLineOf(const CHAR16* text) {
  size_t length = 0;
  while (text[length] && text[length] != CHAR_CARRIAGE_RETURN && text[length] != CHAR_LINEFEED) ++length;
  return {text, length};
}

const CHAR16* SkipLineEnd(const CHAR16* text) {
  if (*text == CHAR_CARRIAGE_RETURN) ++text;
  return *text == CHAR_LINEFEED ? text + 1 : text;
}

PoolPtr<CHAR16> WrapTextToWidth(const CHAR16* text, UINTN width, uint16_t& lineCount) {
  WrappedLines lines;
  while (text && *text) {
    std::u16string_view paragraph = FirstLineOf(text);
    text = SkipLineEnd(text + paragraph.size());
    do {
      lines.Add(TakeLine(paragraph, width));
    } while (!paragraph.empty());
  }
  return lines.Finish(lineCount);
}

uint8_t ColorEscape::ApplyTo(uint8_t attribute) const {
  uint8_t front = attribute & 0x0F;
  uint8_t back = attribute >> 4;
  if (background) back = ConsoleColour(*background - kAnsiBackgroundBase);
  if (foreground) front = ConsoleColour(*foreground - kAnsiForegroundBase);
  if (intensity) front = (front & ~EFI_BRIGHT) | (*intensity & 1 ? EFI_BRIGHT : 0);
  return EFI_TEXT_ATTR(front, back);
}

UINTN ParseColorEscape(const CHAR16* text, ColorEscape& escape) {
  if (text[0] != kEscapeCharacter || text[1] != u'[') return 0;
  ColorEscape parsed;
  std::optional<uint8_t> number;
  int separators = 0;
  for (UINTN index = 2; index < kLongestEscape && text[index]; ++index) {
    const CHAR16 character = text[index];
    if (character == u'm') {
      parsed.background = number;
      escape = parsed;
      return index;
    }
    if (character == u';') {
      if (separators < 2) (separators++ ? parsed.foreground : parsed.intensity) = number;
      number.reset();
    } else if (character >= u'0' && character <= u'9') {
      number = std::min(number.value_or(0) * 10 + (character - u'0'), int{UINT8_MAX});
    }
  }
  return 0;
}
