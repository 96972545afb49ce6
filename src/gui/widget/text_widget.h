#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "gui/text/text_layout.h"
#include "gui/widget/widget.h"

// Lowered is no centring: the text ends at the bottom of the element, less the padding. To centre a text, give its
// element an automatic height and Alignment::Centre.
enum class TextVAlign : int32_t { Top = 0, Lowered = 1, Bottom = 2 };
enum class TextHAlign : int32_t { Left = 0, Centre = 1, Right = 2 };

// The width that an owner gives a text of automatic height before it lays the text out.
inline constexpr int32_t kFirstTextWidth = 300;

// Where a field of a line in columns goes, from the left of the text's area: it starts there, or ends there.
struct ColumnStop {
  int32_t x = 0;
  bool rightAligned = false;
};

// A text in the colour of its element. Owners write the fields directly, and then call SetText or invalidate the
// element.
class CTextWidget : public CWidget {
 public:
  // Copies the text; null is the empty one. An element with an automatic size takes the text's.
  void SetText(const CHAR16* text);
  std::u16string_view GetText() const { return {text_.get(), length_}; }

  // For an element that is as high as its text: moves it to the top, middle or bottom of `room`, as verticalAlign says.
  // Lines too high for the room, less `margin` above and below, first move closer together and then get smaller.
  void AlignElement(int32_t room, int32_t margin = 0);

  // For measuring with a layout of one's own: the widget's font, in the element's colour.
  gfx::Paint GetPaint() const;
  WrapMode GetWrapMode() const;
  // As the last paint left it, with its lines.
  const CTextLayout& GetTextLayout() const { return layout_; }

  void Paint(gfx::Canvas& canvas) override;
  bool PaintsNothing() const override { return length_ == 0 && !caretShown; }

  int32_t fontSize = 18;             // in pixels, not scaled; 0 or less gives 12
  std::optional<EFI_GUID> fontFile;  // none, or one that was not loaded, gives the main face
  TextVAlign verticalAlign = TextVAlign::Lowered;
  TextHAlign horizontalAlign = TextHAlign::Left;
  bool multiLine = true;
  bool breakAtWords = true;
  float spacingMultiplier = 1;
  float extraSpacing = 4;

  int32_t horizontalPadding = 0;
  int32_t verticalPadding = 0;
  int32_t leftOffset = 0;  // moves the text's area to the right
  int32_t rightTrim = 0;   // narrows it

  bool blur = false;  // in the element's shadow style
  int32_t blurRadius = 0;
  int32_t glowSize = 4;  // drawn when the element's glow is on
  gfx::Color glowColor = gfx::kBlack;

  bool caretShown = false;
  uint16_t caretPosition = 0;
  // A text too long for the element ends in "…" on its last line that fits. Off for text that is being edited.
  bool ellipsis = true;

  // A line padded with spaces for a fixed-pitch font, such as a table's, lines up in a proportional one when its
  // fields go to stops. Two or more spaces end a field; the first field stays at the left, each next one goes to the
  // next stop, and the last stop takes the rest of the line. The stops must stay while the widget is painted.
  std::span<const ColumnStop> columnStops;

 private:
  gfx::Rect TextArea() const;
  void Prepare(CTextLayout& layout, const gfx::Paint& paint, const gfx::Rect& area) const;
  void FitElementToText();
  void ShrinkToFit(int32_t room);
  float TextHeight(const CTextLayout& layout) const;
  int32_t FittedWidth() const;
  int32_t FittedHeight() const;
  int32_t GlowMargins() const;
  gfx::Paint InkPaint() const;
  void FitLines(CTextLayout& layout) const;
  void AlignVertically(CTextLayout& layout) const;
  void AlignHorizontally(CTextLayout& layout) const;
  void PaintGlow(gfx::Canvas& canvas) const;
  void PaintLoneCaret(gfx::Canvas& canvas) const;
  void PaintColumns(gfx::Canvas& canvas) const;

  PoolPtr<CHAR16> text_;
  size_t length_ = 0;
  // Of the extra spacing and of the font size, so that the lines fit the room that AlignElement was given.
  float spacingCut_ = 0;
  int32_t sizeCut_ = 0;
  CTextLayout layout_;
};
