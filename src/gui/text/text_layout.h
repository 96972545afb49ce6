#pragma once

#include <array>
#include <span>
#include <string_view>

#include "gfx/canvas.h"
#include "platform/pool.h"

enum class WrapMode : uint8_t { OneLineAtWords, LinesAtWords, OneLineAtCharacters, LinesAtCharacters };
enum class VerticalAlign : uint8_t { Top, Center, Bottom };
enum class CaretMove : uint8_t { Up = 3, Down = 4 };

// Breaks a text with colour escapes into lines within a rectangle, draws it with its caret, and answers where the caret
// goes. Every position is an index into the text without its escapes.
class CTextLayout {
 public:
  static constexpr size_t kMaxLines = 50;
  static constexpr int kCaretHeight = 16;

  struct Line {
    size_t start = 0;
    size_t end = 0;  // exclusive, and before the newline or space at which the line was broken
    int baseline = 0;
  };

  gfx::Rect rect;
  float spacingMultiplier = 1;
  float extraSpacing = 0;
  WrapMode wrapMode = WrapMode::LinesAtWords;
  VerticalAlign verticalAlign = VerticalAlign::Top;
  bool caretShown = false;
  size_t caretPosition = 0;
  // A text that does not fit ends in "…" on the last line that does, rather than being cut off.
  bool ellipsis = false;
  // The block of lines reaches down to the descent of its last line, for lines closer than the font is high.
  bool keepDescent = false;

  // Copies the paint, but not the source, which must stay until the last Draw. Without memory the text is empty.
  void SetText(std::u16string_view source, const gfx::Paint& paint);
  std::u16string_view StrippedText() const { return {stripped_.get(), strippedLength_}; }
  const gfx::Paint& GetPaint() const { return paint_; }

  // The width in pixels.
  static int MeasureRun(std::u16string_view text, const gfx::Paint& paint);
  // How many units of `text` form its first line: at least one character.
  static size_t WrapChars(std::u16string_view text, const gfx::Paint& paint, float width);
  static size_t WrapWords(std::u16string_view text, const gfx::Paint& paint, float width);

  int GetTextWidth() const { return MeasureRun(StrippedText(), paint_); }
  int CountLines() const;
  float GetTextHeight() const { return CountLines() * LineHeight(); }
  // As GetTextHeight, but also down to the descent of the last line when the lines are closer than the font is high.
  float GetInkHeight() const;

  void Draw(gfx::Canvas& canvas);
  // The lines of the last Draw.
  std::span<const Line> Lines() const { return {lines_.data(), lineCount_}; }
  // Whether the last Draw shortened the text to an ellipsis.
  bool Ellipsized() const { return ellipsized_; }

  // Where the caret lands when it moves into `line`, `x` pixels from the line's start.
  size_t PositionForX(CaretMove direction, size_t line, int x) const;
  // The boundary between characters of `line` that is nearest to `x`.
  size_t NearestPosition(size_t line, int x) const;

 private:
  struct Reach;

  float LineHeight() const { return paint_.font.size * spacingMultiplier + extraSpacing; }
  bool BreaksAtWords() const { return wrapMode == WrapMode::OneLineAtWords || wrapMode == WrapMode::LinesAtWords; }
  bool IsOneLine() const { return wrapMode == WrapMode::OneLineAtWords || wrapMode == WrapMode::OneLineAtCharacters; }
  std::u16string_view TextOf(const Line& line) const;
  float StartX(const Line& line) const;
  float BlockOffset() const;
  void RecordLine(size_t start, size_t length, float y);
  bool IsLastLine(float nextBaseline, const gfx::FontMetrics& metrics) const;
  void DrawEllipsis(gfx::Canvas& canvas, const Line& line, gfx::Color color) const;
  std::u16string_view Shortened(std::u16string_view run) const;
  std::u16string_view WithOverlongWord(std::u16string_view rest, std::u16string_view run) const;
  void DrawCaret(gfx::Canvas& canvas, gfx::Color color, float nextBaseline) const;
  Reach WalkLine(size_t line, int x) const;

  std::u16string_view source_;
  PoolPtr<char16_t> stripped_;
  size_t strippedLength_ = 0;
  gfx::Paint paint_;
  // A widget that fits itself to its text asks for the count several times over, at one width.
  struct LineCount {
    float width = 0;  // none counted
    WrapMode wrapMode = WrapMode::LinesAtWords;
    uint32_t fontGeneration = 0;
    int lines = 0;
  };
  mutable LineCount counted_;
  std::array<Line, kMaxLines> lines_{};
  size_t lineCount_ = 0;
  bool ellipsized_ = false;
};
