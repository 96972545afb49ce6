#include "gui/widget/text_widget.h"

#include <algorithm>

#include "gui/app/gui_fonts.h"
#include "lib/text.h"

namespace {

constexpr float kSpareHeight = 4;  // below the last line of a fitted text
constexpr int32_t kSolidGlow = 2;  // of the glow's size, the part that is not blur
// How much smaller a text may get so that it fits its room, and how small at most.
constexpr int32_t kMostSizeCut = 3;
constexpr int32_t kSmallestSize = 11;

// A name too long for the last field keeps its end, where names carry their version and their type: "KOVA…1.10.CAP".
// Null when it fits, or when memory ran out and the text is cut at its end instead.
PoolPtr<CHAR16> ShortenedInTheMiddle(std::u16string_view text, const gfx::Paint& paint, float width) {
  const int room = gfx::Floor(width);
  if (CTextLayout::MeasureRun(text, paint) <= room) return nullptr;
  const int free = room - paint.font.Advance(U'\u2026');
  size_t tail = 0;
  while (tail < text.size() && CTextLayout::MeasureRun(text.substr(text.size() - tail - 1), paint) <= free * 2 / 5)
    ++tail;
  const int headRoom = free - CTextLayout::MeasureRun(text.substr(text.size() - tail), paint);
  size_t head = 0;
  while (head < text.size() - tail && CTextLayout::MeasureRun(text.substr(0, head + 1), paint) <= headRoom) ++head;
  PoolPtr<CHAR16> shortened = PoolString(head + 1 + tail);
  if (!shortened) return nullptr;
  CHAR16* out = std::copy_n(text.data(), head, shortened.get());
  *out++ = u'\u2026';
  std::copy_n(text.data() + text.size() - tail, tail, out);
  return shortened;
}

}  // namespace

void CTextWidget::SetText(const CHAR16* text) {
  const bool wasEmpty = length_ == 0;
  text_ = text && *text ? DuplicateString(text) : nullptr;
  length_ = text_ ? StrLength(text_.get()) : 0;
  if (wasEmpty && length_ == 0) return;
  spacingCut_ = 0;
  sizeCut_ = 0;
  FitElementToText();
  GetElement().Invalidate();
}

void CTextWidget::AlignElement(int32_t room, int32_t margin) {
  CElement& element = GetElement();
  if (element.GetAutoHeight() && multiLine) ShrinkToFit(room - 2 * margin);
  const int32_t spare = std::max(room - element.GetHeight(), 0);
  element.SetY(verticalAlign == TextVAlign::Top ? 0 : verticalAlign == TextVAlign::Bottom ? spare : spare / 2);
}

// Lines too high for the room take a smaller size, and move closer together down to no gap between them.
void CTextWidget::ShrinkToFit(int32_t room) {
  CElement& element = GetElement();
  if (element.GetHeight() <= room || layout_.CountLines() < 2) return;
  for (int32_t cut = 0; element.GetHeight() > room && cut <= kMostSizeCut && fontSize - cut >= kSmallestSize; ++cut) {
    sizeCut_ = cut;
    spacingCut_ = 0;
    FitElementToText();
    const int lines = layout_.CountLines();
    if (element.GetHeight() <= room || lines < 2) break;
    const float over = static_cast<float>(element.GetHeight() - room) / static_cast<float>(lines);
    spacingCut_ = std::min(extraSpacing, over);
    FitElementToText();
  }
}

gfx::Paint CTextWidget::GetPaint() const {
  gfx::Paint paint{.color = GetElement().GetColor(), .antiAlias = true};
  paint.font.typeface = FindGuiTypeface(fontFile ? &*fontFile : nullptr);
  if (fontSize > 0) paint.font.size = static_cast<float>(fontSize - sizeCut_);
  return paint;
}

WrapMode CTextWidget::GetWrapMode() const {
  if (multiLine) return breakAtWords ? WrapMode::LinesAtWords : WrapMode::LinesAtCharacters;
  return breakAtWords ? WrapMode::OneLineAtWords : WrapMode::OneLineAtCharacters;
}

gfx::Rect CTextWidget::TextArea() const {
  const CElement& element = GetElement();
  return gfx::ToRect(gfx::IntRect::At(leftOffset + horizontalPadding, verticalPadding,
                                      element.GetWidth() - 2 * horizontalPadding - rightTrim,
                                      element.GetHeight() - 2 * verticalPadding));
}

void CTextWidget::Prepare(CTextLayout& layout, const gfx::Paint& paint, const gfx::Rect& area) const {
  layout.SetText(GetText(), paint);
  layout.rect = area;
  layout.wrapMode = GetWrapMode();
  layout.spacingMultiplier = spacingMultiplier;
  layout.extraSpacing = extraSpacing - spacingCut_;
  layout.caretShown = caretShown;
  layout.caretPosition = caretPosition;
  layout.ellipsis = ellipsis;
  layout.keepDescent = spacingCut_ > 0 || sizeCut_ > 0;
}

// A text of one line, or in columns, is as high as one line, however many it would take if it wrapped.
float CTextWidget::TextHeight(const CTextLayout& layout) const {
  const float height = layout.keepDescent ? layout.GetInkHeight() : layout.GetTextHeight();
  const int lines = multiLine && columnStops.empty() ? 1 : layout.CountLines();
  return lines > 1 ? height / static_cast<float>(lines) : height;
}

void CTextWidget::FitElementToText() {
  CElement& element = GetElement();
  Prepare(layout_, GetPaint(), TextArea());
  if (element.GetAutoSize()) {
    // The lines are counted at the width that the element is about to get.
    const int32_t width = FittedWidth();
    layout_.rect.right += static_cast<float>(width - element.GetWidth());
    element.SetHeight(FittedHeight());
    element.SetWidth(width);
  } else if (element.GetAutoHeight()) {
    element.SetHeight(FittedHeight());
  } else if (element.GetAutoWidth()) {
    element.SetWidth(FittedWidth());
  }
}

int32_t CTextWidget::FittedWidth() const {
  return layout_.GetTextWidth() + 2 * horizontalPadding - rightTrim + GlowMargins();
}

int32_t CTextWidget::FittedHeight() const {
  return static_cast<int32_t>(TextHeight(layout_) + kSpareHeight) + 2 * verticalPadding + GlowMargins();
}

int32_t CTextWidget::GlowMargins() const { return GetElement().GetGlow() ? 2 * glowSize : 0; }

gfx::Paint CTextWidget::InkPaint() const {
  gfx::Paint paint = GetPaint();
  if (blur) paint.blur = {blurRadius, GetElement().GetShadowStyle()};
  return paint;
}

void CTextWidget::Paint(gfx::Canvas& canvas) {
  if (length_ == 0) {
    if (caretShown) PaintLoneCaret(canvas);
    return;
  }
  if (GetElement().GetGlow()) PaintGlow(canvas);
  if (!columnStops.empty()) return PaintColumns(canvas);
  Prepare(layout_, InkPaint(), TextArea());
  FitLines(layout_);
  AlignVertically(layout_);
  AlignHorizontally(layout_);
  layout_.Draw(canvas);
}

// Lines that would run past the bottom first move closer together, down to no gap between them.
void CTextWidget::FitLines(CTextLayout& layout) const {
  if (!multiLine || !ellipsis) return;
  const int lines = layout.CountLines();
  const float room = layout.rect.Height() - layout.GetTextHeight();
  if (lines < 2 || room >= 0) return;
  layout.extraSpacing = std::max(0.0f, layout.extraSpacing + room / static_cast<float>(lines));
}

void CTextWidget::AlignVertically(CTextLayout& layout) const {
  float spare = layout.rect.Height() - TextHeight(layout);
  // Lines that do not all fit are shown from the top, the last of them with an ellipsis.
  if (ellipsis && multiLine && spare < 0 && layout.CountLines() > 1) spare = 0;
  layout.verticalAlign = verticalAlign == TextVAlign::Lowered ? VerticalAlign::Bottom : VerticalAlign::Top;
  if (verticalAlign == TextVAlign::Lowered) layout.rect.top += spare / 2;
  if (verticalAlign == TextVAlign::Bottom) layout.rect.top += spare;
}

// A text is never pushed over the right edge of its area, where it would wrap. One too long for a line is not moved.
void CTextWidget::AlignHorizontally(CTextLayout& layout) const {
  const int32_t width = GetElement().GetWidth();
  const auto textWidth = static_cast<float>(layout.GetTextWidth());
  const float furthest = std::min(static_cast<float>(width), layout.rect.right) - textWidth;
  if (furthest < 0 && multiLine && horizontalAlign != TextHAlign::Left) {
    // Too long for one line: each of its lines is aligned within the area.
    gfx::Paint paint = layout.GetPaint();
    paint.textAlign = horizontalAlign == TextHAlign::Centre ? gfx::TextAlign::Center : gfx::TextAlign::Right;
    layout.SetText(GetText(), paint);
    return;
  }
  if (furthest < 0) return;
  const float centred = static_cast<float>(width / 2) - textWidth / 2;
  if (horizontalAlign == TextHAlign::Centre) layout.rect.left = std::min(centred, furthest);
  if (horizontalAlign == TextHAlign::Right) layout.rect.left = furthest;
}

void CTextWidget::PaintGlow(gfx::Canvas& canvas) const {
  const int32_t radius = glowSize - kSolidGlow;
  gfx::Paint paint = GetPaint();
  paint.color = glowColor;
  paint.blur = {radius};
  CTextLayout layout;
  Prepare(layout, paint, TextArea().Moved(static_cast<float>(radius), static_cast<float>(radius)));
  layout.wrapMode = multiLine ? WrapMode::LinesAtWords : WrapMode::OneLineAtWords;
  AlignVertically(layout);
  AlignHorizontally(layout);
  layout.Draw(canvas);
}

void CTextWidget::PaintColumns(gfx::Canvas& canvas) const {
  const gfx::Paint paint = InkPaint();
  const gfx::Rect area = TextArea();
  std::u16string_view rest = GetText();
  for (size_t field = 0; !rest.empty(); ++field) {
    const bool last = field == columnStops.size();
    const size_t gap = last ? std::u16string_view::npos : rest.find(u"  ");
    const std::u16string_view text = rest.substr(0, gap);
    const size_t next = gap == std::u16string_view::npos ? gap : rest.find_first_not_of(u' ', gap);
    rest = next == std::u16string_view::npos ? std::u16string_view{} : rest.substr(next);
    CTextLayout layout;
    Prepare(layout, paint, area);
    layout.SetText(text, paint);
    layout.wrapMode = WrapMode::OneLineAtCharacters;
    if (field > 0) {
      const ColumnStop& stop = columnStops[field - 1];
      const int32_t start = stop.rightAligned ? stop.x - layout.GetTextWidth() : stop.x;
      layout.rect.left = std::max(area.left, area.left + static_cast<float>(start));
    }
    const PoolPtr<CHAR16> shortened =
        ellipsis && last ? ShortenedInTheMiddle(text, paint, layout.rect.Width()) : nullptr;
    if (shortened) {
      layout.SetText(shortened.get(), paint);
      layout.ellipsis = false;
    }
    AlignVertically(layout);
    layout.Draw(canvas);
  }
}

void CTextWidget::PaintLoneCaret(gfx::Canvas& canvas) const {
  const gfx::Paint paint = InkPaint();
  const gfx::Rect area = TextArea();
  const float baseline = area.top - paint.font.Metrics().ascent;
  canvas.DrawLine({area.left, baseline}, {area.left, baseline - CTextLayout::kCaretHeight}, paint);
}
