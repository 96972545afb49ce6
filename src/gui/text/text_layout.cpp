#include "gui/text/text_layout.h"

#include "gfx/font/glyph_cache.h"
#include "gui/text/text_colors.h"
#include "lib/text.h"

namespace {

using Text = std::u16string_view;

constexpr char32_t kEllipsis = U'\u2026';

bool IsSpace(char32_t character) { return character >= 1 && character <= U' '; }

bool IsBlank(Text text) {
  return std::all_of(text.begin(), text.end(), [](char16_t unit) { return IsSpace(unit); });
}

// Chinese and Japanese run their words together: a line may break between any two of their characters. Korean is
// written with spaces, and breaks at them.
bool IsIdeographic(char32_t c) {
  const bool hangul = (c >= U'\u3130' && c <= U'\u318F') || (c >= U'\uFFA0' && c <= U'\uFFDC');
  return !hangul && ((c >= U'\u2E80' && c <= U'\uA4CF') || (c >= U'\uF900' && c <= U'\uFAFF') ||
                     (c >= U'\uFE30' && c <= U'\uFE4F') || (c >= U'\uFF00' && c <= U'\uFFEF') || c >= 0x20000);
}

// Never at the start of a line: closing marks, small kana and the length mark, which belong to what comes before.
constexpr std::u16string_view kNoLineStart =
    u"!%),.:;?]}\u00B0\u2019\u201D\u2026\u2030\u2103\u3001\u3002\u3005\u3009\u300B\u300D\u300F\u3011"
    u"\u3015\u3017\u3019\u301F\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u3095\u3096"
    u"\u309D\u309E\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6\u30FB\u30FC"
    u"\u30FD\u30FE\uFF01\uFF05\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D\uFF61\uFF64";
// Never at the end of one: opening marks, which belong to what follows.
constexpr std::u16string_view kNoLineEnd =
    u"([{\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u3018\u301D\uFF08\uFF3B\uFF5B\uFF62";

bool IsIn(std::u16string_view set, char32_t c) { return c <= 0xFFFF && set.find(static_cast<char16_t>(c)) != set.npos; }

// Whether a line may start at `next`, the character after `previous`, without a space between them.
bool MayBreakBetween(char32_t previous, char32_t next) {
  if (IsSpace(previous)) return !IsSpace(next);
  return (IsIdeographic(previous) || IsIdeographic(next)) && !IsSpace(next) && !IsIn(kNoLineStart, next) &&
         !IsIn(kNoLineEnd, previous);
}

void DrawRun(gfx::Canvas& canvas, Text run, gfx::Point origin, gfx::Paint paint, TextColors& colors) {
  while (!run.empty()) {
    const size_t before = run.size();
    const char32_t character = gfx::TakeCharacter(run);
    paint.color = colors.Advance(before - run.size());
    if (!IsSpace(character)) canvas.DrawGlyph(character, origin, paint);
    origin.x += paint.font.Advance(character);
  }
}

}  // namespace

// Where a walk along a line stopped, and where it was one character earlier.
struct CTextLayout::Reach {
  size_t position = 0;
  int width = 0;
  size_t previousPosition = 0;
  int previousWidth = 0;
};

void CTextLayout::SetText(Text source, const gfx::Paint& paint) {
  source_ = source;
  paint_ = paint;
  stripped_ = source.empty() ? nullptr : StripColourEscapes(source);
  strippedLength_ = stripped_ ? StrLength(stripped_.get()) : 0;
  counted_ = {};
}

int CTextLayout::MeasureRun(Text text, const gfx::Paint& paint) { return paint.font.Measure(text); }

size_t CTextLayout::WrapChars(Text text, const gfx::Paint& paint, float width) {
  const int limit = gfx::Ceil(width);
  Text rest = text;
  for (int used = 0; !rest.empty();) {
    used += paint.font.Advance(gfx::TakeCharacter(rest));
    if (used >= limit) break;
  }
  return text.size() - rest.size();
}

size_t CTextLayout::WrapWords(Text text, const gfx::Paint& paint, float width) {
  if (const size_t newline = text.find(u'\n'); newline != Text::npos) text = text.substr(0, newline + 1);
  const int limit = gfx::Floor(width);
  size_t wordStart = 0;
  int used = 0;
  char32_t previous = U' ';
  for (Text rest = text; !rest.empty();) {
    const size_t position = text.size() - rest.size();
    const char32_t character = gfx::TakeCharacter(rest);
    if (position > 0 && MayBreakBetween(previous, character)) wordStart = position;
    previous = character;
    used += paint.font.Advance(character);
    if (used <= limit) continue;

    if (IsSpace(character)) return std::find_if_not(rest.begin(), rest.end(), IsSpace) - text.begin();
    if (wordStart > 0) return wordStart;
    return position > 0 ? position : text.size() - rest.size();
  }
  return text.size();
}

int CTextLayout::CountLines() const {
  const float width = rect.Width();
  if (!(width > 0)) return 0;
  const uint32_t fonts = gfx::FontGeneration();
  if (counted_.width == width && counted_.wrapMode == wrapMode && counted_.fontGeneration == fonts)
    return counted_.lines;
  const auto wrap = wrapMode == WrapMode::LinesAtCharacters ? WrapChars : WrapWords;
  int count = 0;
  for (Text rest = StrippedText(); !rest.empty(); ++count) rest.remove_prefix(wrap(rest, paint_, width));
  counted_ = {width, wrapMode, fonts, count};
  return count;
}

float CTextLayout::GetInkHeight() const {
  const int lines = IsOneLine() ? std::min(CountLines(), 1) : CountLines();
  if (lines == 0) return 0;
  const gfx::FontMetrics metrics = paint_.font.Metrics();
  return std::max(lines * LineHeight(), (lines - 1) * LineHeight() + metrics.descent - metrics.ascent);
}

float CTextLayout::BlockOffset() const {
  if (verticalAlign == VerticalAlign::Top) return 0;
  const float block = IsOneLine() ? LineHeight() : GetTextHeight();
  float spare = rect.Height() - (keepDescent ? std::max(block, GetInkHeight()) : block);
  if (ellipsis && !IsOneLine() && CountLines() > 1) spare = std::max(spare, 0.0f);  // the lines that fit, from the top
  return verticalAlign == VerticalAlign::Center ? spare / 2 : spare;
}

Text CTextLayout::TextOf(const Line& line) const {
  const Text text = StrippedText();
  return text.substr(std::min(line.start, text.size()), line.end - line.start);
}

float CTextLayout::StartX(const Line& line) const {
  if (paint_.textAlign == gfx::TextAlign::Left) return rect.left;
  return rect.left + gfx::AlignedOffset(paint_.textAlign, rect.Width() - MeasureRun(TextOf(line), paint_));
}

void CTextLayout::RecordLine(size_t start, size_t length, float y) {
  const Text text = StrippedText();
  const size_t next = start + length;
  const bool broken = length > 0 && (text[next - 1] == u'\n' || (text[next - 1] == u' ' && next < text.size()));
  lines_[lineCount_++] = {start, broken ? next - 1 : next, static_cast<int>(y)};
}

void CTextLayout::Draw(gfx::Canvas& canvas) {
  lineCount_ = 0;
  ellipsized_ = false;
  const Text text = StrippedText();
  if (!(rect.Width() > 0) || text.empty()) return;

  const gfx::FontMetrics metrics = paint_.font.Metrics();
  const auto wrap = BreaksAtWords() ? WrapWords : WrapChars;
  TextColors colors(source_, paint_.color);
  bool caretDue = caretShown;
  float y = rect.top - metrics.ascent + BlockOffset();
  size_t total = 0;
  for (bool last = false; !last;) {
    last = IsLastLine(y + LineHeight(), metrics);
    const Text rest = text.substr(total);
    Text run = rest.substr(0, wrap(rest, paint_, rect.Width()));
    if (ellipsis && last && BreaksAtWords()) run = WithOverlongWord(rest, run);
    const bool more = !IsBlank(text.substr(total + run.size()));
    const Text drawn = ellipsis && last && (more || MeasureRun(run, paint_) > rect.Width()) ? Shortened(run) : run;
    RecordLine(total, drawn.size(), y);
    const Line& line = Lines().back();
    if (y + metrics.descent + metrics.leading > 0)
      DrawRun(canvas, drawn, {StartX(line), static_cast<float>(line.baseline)}, paint_, colors);
    else
      colors.Advance(drawn.size());
    if (drawn.size() < run.size() || (drawn.size() == run.size() && ellipsis && last && more)) {
      DrawEllipsis(canvas, line, colors.Current());
      ellipsized_ = true;
    }
    colors.Advance(run.size() - drawn.size());
    total += run.size();
    y += LineHeight();
    if (caretDue && total >= caretPosition) {
      DrawCaret(canvas, colors.Current(), y);
      caretDue = false;
    }
    last = last || total >= text.size();
  }

  if (total == text.size() && text.back() == u'\n' && lineCount_ < kMaxLines) RecordLine(total, 0, y);
}

// A word wider than any line would be cut at the next line anyway; on the last line it would not show at all, so it
// starts here, and the ellipsis cuts it: "File Path: fs0:\Firmw…" rather than "File Path:…".
Text CTextLayout::WithOverlongWord(Text rest, Text run) const {
  const size_t wordStart = std::find_if_not(rest.begin() + run.size(), rest.end(), IsSpace) - rest.begin();
  const Text after = rest.substr(wordStart);
  const Text word = after.substr(0, std::find_if(after.begin(), after.end(), IsSpace) - after.begin());
  if (word.empty() || MeasureRun(word, paint_) <= rect.Width()) return run;
  return rest.substr(0, std::min(rest.find(u'\n'), rest.size()));
}

// Without an ellipsis, a line is drawn while its top is above the bottom; with one, only while it fits whole.
bool CTextLayout::IsLastLine(float nextBaseline, const gfx::FontMetrics& metrics) const {
  if (IsOneLine() || lineCount_ + 1 >= kMaxLines) return true;
  if (ellipsis) return nextBaseline + metrics.descent > rect.bottom + 1;
  return nextBaseline + metrics.ascent >= rect.bottom;
}

// As much of the line as leaves room for the ellipsis, without the spaces at its end.
Text CTextLayout::Shortened(Text run) const {
  const int room = gfx::Floor(rect.Width()) - paint_.font.Advance(kEllipsis);
  size_t kept = 0;
  int used = 0;
  for (Text rest = run; !rest.empty();) {
    used += paint_.font.Advance(gfx::TakeCharacter(rest));
    if (used > room) break;
    kept = run.size() - rest.size();
  }
  while (kept > 0 && IsSpace(run[kept - 1])) --kept;
  return run.substr(0, kept);
}

void CTextLayout::DrawEllipsis(gfx::Canvas& canvas, const Line& line, gfx::Color color) const {
  gfx::Paint paint = paint_;
  paint.color = color;
  const float x = StartX(line) + static_cast<float>(MeasureRun(TextOf(line), paint_));
  canvas.DrawGlyph(kEllipsis, {x, static_cast<float>(line.baseline)}, paint);
}

// The caret lies in the line recorded last; or, behind the unit at which that was broken, at the start of the next.
void CTextLayout::DrawCaret(gfx::Canvas& canvas, gfx::Color color, float nextBaseline) const {
  Line line = Lines().back();
  if (caretPosition > line.end) line = {caretPosition, caretPosition, static_cast<int>(nextBaseline)};
  const float x = StartX(line) + MeasureRun(TextOf({line.start, caretPosition}), paint_);
  const float y = line.baseline;
  gfx::Paint paint = paint_;
  paint.color = color;
  canvas.DrawLine({x, y}, {x, y - kCaretHeight}, paint);
}

CTextLayout::Reach CTextLayout::WalkLine(size_t index, int x) const {
  if (lineCount_ == 0) return {};
  const Line& line = lines_[std::min(index, lineCount_ - 1)];
  const size_t start = std::min(line.start, strippedLength_);
  const Text text = TextOf(line);
  Reach reach{start, 0, start, 0};
  for (Text rest = text; !rest.empty() && reach.width < x;) {
    const int advance = paint_.font.Advance(gfx::TakeCharacter(rest));
    reach = {start + text.size() - rest.size(), reach.width + advance, reach.position, reach.width};
  }
  return reach;
}

size_t CTextLayout::PositionForX(CaretMove direction, size_t line, int x) const {
  const Reach reach = WalkLine(line, x);
  const bool atLineEnd = reach.position == strippedLength_ || StrippedText()[reach.position] == u'\n';
  return reach.width == x || atLineEnd || direction == CaretMove::Up ? reach.position : reach.previousPosition;
}

size_t CTextLayout::NearestPosition(size_t line, int x) const {
  const Reach reach = WalkLine(line, x);
  return reach.width - x > x - reach.previousWidth ? reach.previousPosition : reach.position;
}
