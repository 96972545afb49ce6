/*
 * Puts CTextWidget objects on a host-run screen and checks them by reference picture, by the box
 * around their ink, by layout and by element state. A test opens the GUI, places widgets through
 * AddText, sets their plain fields and only then calls SetText. Ink captures a part of the screen
 * and measures what is not black, so its results count from the corner of that part. The font file
 * tests start with no font files, so that each can fill the volume before the GUI opens.
 */
#include "gui/widget/text_widget.h"

#include <cstring>

#include "forms/strings/hii_strings.h"
#include "gui/app/gui_fonts.h"
#include "tests/host/support/gui_assets.h"
#include "tests/host/support/gui_fixture.h"
#include "tests/host/support/screen.h"

namespace {

using gfx::IntRect;

class TextWidgetTest : public GuiTest {
 protected:
  using GuiTest::GuiTest;

  // The widget goes under Content() and its text is white, since Ink counts whatever differs from
  // black. An empty rectangle gives a size of zero, which suits tests that let the element size
  // itself or never draw it.
  static CTextWidget& AddText(const IntRect& place) {
    CTextWidget& text = *CreateWidget<CTextWidget>(Content());
    text.GetElement().SetPosition(place.left, place.top);
    text.GetElement().SetSize(place.Width(), place.Height());
    text.GetElement().SetColor(gfx::kWhite);
    return text;
  }

  // The box around everything drawn in a part of the screen.
  IntRect Ink(const IntRect& area) { return InkBounds(CaptureScreen(area), gfx::kBlack); }
};

TEST_F(TextWidgetTest, AlignsWrapsGlowsAndShowsItsCaret) {
  OpenGui();
  // Cells of 150 by 60 lie 154 by 64 apart, which leaves gaps of 4. The last one, column 2 of row
  // 2, would end at 4 + 2 * 154 + 150 = 462 and 4 + 2 * 64 + 60 = 192, so the 466 by 196 capture
  // below holds the grid with its margin.
  const auto cell = [](int column, int row) -> CTextWidget& {
    CTextWidget& text = AddText(IntRect::At(4 + column * 154, 4 + row * 64, 150, 60));
    text.GetElement().SetFillColor(0xFF2B2C2D);
    return text;
  };
  // One index sets both alignments, so the three cells cover the matching pairs (0 with 0, 1 with
  // 1, 2 with 2) and not all nine combinations.
  for (int i = 0; i < 3; ++i) {
    CTextWidget& text = cell(i, 0);
    text.verticalAlign = static_cast<TextVAlign>(i);
    text.horizontalAlign = static_cast<TextHAlign>(i);
    text.SetText(u"Aligned");
  }
  // Cyrillic, Chinese, Korean and accented Latin in one string make a single widget draw several
  // scripts side by side.
  cell(0, 1).SetText(u"Настройка 設定 설정 réglage");
  CTextWidget& cut = cell(1, 1);
  cut.multiLine = false;
  cut.verticalAlign = TextVAlign::Top;
  // Padding counts on both sides, so 130 of the 150 pixels of width remain for the text.
  cut.horizontalPadding = cut.verticalPadding = 10;
  cut.SetText(u"Only the first line");
  CTextWidget& glowing = cell(2, 1);
  glowing.glowColor = 0xFF1CECFE;
  glowing.GetElement().SetGlow(true);
  glowing.SetText(u"Glow");
  for (int i = 0; i < 2; ++i) {
    CTextWidget& entry = cell(i, 2);
    entry.verticalAlign = TextVAlign::Top;
    // Caret position 3 lies beyond the end of the empty text but inside "Caret". The empty entry
    // also has a left offset, so its caret shows where text would begin.
    entry.leftOffset = i == 0 ? 8 : 0;
    entry.caretShown = true;
    entry.caretPosition = 3;
    entry.SetText(i == 0 ? u"" : u"Caret");
  }
  CTextBadge& badge = CMainWindow::GetInstance().GetBadge();
  // The badge takes the place left free in the third row: 312 = 4 + 2 * 154. It gets a width but
  // no height, which has to come from the two lines of its text.
  badge.GetElement().SetPosition(312, 140);
  badge.GetElement().SetWidth(120);
  badge.GetElement().SetVisible(true);
  badge.SetText(u"A tooltip that takes two lines");

  Settle();
  EXPECT_TRUE(MatchesReference(CaptureScreen(IntRect::FromSize(466, 196)), "text_widgets"));
  EXPECT_TRUE(MatchesFullRepaint());
  // Growing by -3 shrinks the box: the first text widget inside the badge must keep 3 pixels away
  // from the badge's edges.
  EXPECT_EQ(WidgetsIn<CTextWidget>(&badge.GetElement()).at(0)->GetElement().GetBounds(),
            badge.GetElement().GetBounds().Grown(-3));
}

TEST_F(TextWidgetTest, AligningNeverWrapsATextThatFits) {
  OpenGui();
  const IntRect place = IntRect::FromSize(100, 60);
  CTextWidget& text = AddText(place);
  text.horizontalPadding = 5;
  text.rightTrim = 20;
  for (const TextHAlign alignment : {TextHAlign::Centre, TextHAlign::Right}) {
    text.horizontalAlign = alignment;
    text.SetText(u"one two");
    // Width 100 less padding 5 and right trim 20 puts the end of the ink at 75, give or take 2
    // pixels, for both alignments. The line count then shows that "one two" was not broken at its
    // space.
    EXPECT_NEAR(Ink(place).right, 100 - 5 - 20, 2);
    EXPECT_EQ(text.GetTextLayout().Lines().size(), 1u);
  }
}

TEST_F(TextWidgetTest, AnAutomaticSizeFitsTheText) {
  OpenGui();
  CTextWidget& text = AddText({});
  CElement& element = text.GetElement();
  // Measured with the widget's own font, so the expected sizes below follow the font in use
  // instead of a fixed number.
  const int width = text.GetPaint().font.Measure(u"one two");
  text.horizontalPadding = 5;
  element.SetAutoSize(true);
  text.SetText(u"one two");
  // Padding of 5 on each side adds 10 to the width; the single line takes 18 + 4 + 4 = 26 in
  // height.
  EXPECT_EQ(element.GetBounds(), IntRect::FromSize(width + 10, 18 + 4 + 4));

  element.SetAutoSize(false);
  element.SetAutoHeight(true);
  // Text and padding need width + 10, so this is one pixel too narrow. The text breaks at its
  // space and the height grows to 2 * (18 + 4) + 4 = 48, while the given width stays.
  element.SetWidth(width + 9);
  text.SetText(u"one two");
  EXPECT_EQ(element.GetBounds(), IntRect::FromSize(width + 9, 2 * (18 + 4) + 4));

  element.SetAutoHeight(false);
  element.SetAutoWidth(true);
  element.SetGlow(true);
  text.SetText(u"one two");
  // The glow widens the element by 8 on top of the text and its padding.
  EXPECT_EQ(element.GetWidth(), width + 10 + 8);
}

TEST_F(TextWidgetTest, KeepsItsOwnCopyAndIgnoresEmptyAfterEmpty) {
  OpenGui();
  CTextWidget& text = AddText(IntRect::FromSize(200, 30));
  // The temporary string dies at the end of this statement, before anything is drawn. A widget
  // that kept the pointer would read freed memory in the capture below.
  text.SetText(std::u16string(u"a text that its owner frees").c_str());
  EXPECT_FALSE(Ink(IntRect::FromSize(200, 30)).IsEmpty());
  // Null counts as an empty text and clears what was drawn.
  text.SetText(nullptr);
  EXPECT_TRUE(Ink(IntRect::FromSize(200, 30)).IsEmpty());
  // Going from null to "" changes nothing visible, so the element must not become dirty again
  // after the capture.
  text.SetText(u"");
  EXPECT_FALSE(text.GetElement().IsDirty());
}

// Lines padded for a fixed pitch, as a folder list gives them: the sizes end at one edge and the names start at one.
TEST_F(TextWidgetTest, FieldsOfALineInColumnsGoToTheirStops) {
  OpenGui();
  // The stops belong to the second and third fields: one ends at 150, the other begins at 170. The
  // first field has no stop and stays at the left edge.
  constexpr ColumnStop kStops[] = {{.x = 150, .rightAligned = true}, {.x = 170}};
  // Runs of spaces part the fields, while the single space between date and time does not, so the
  // last line is one field. The two spaces in "i  j" come after both stops are used up.
  const std::u16string_view lines[] = {u"01/02/2026 10:00          <DIR>        WWW",
                                       u"01/02/2026 10:00     1234567890        i  j",
                                       u"01/02/2026 10:00            12        M.CAP   ", u"01/02/2026 10:00"};
  for (size_t row = 0; row < std::size(lines); ++row) {
    CTextWidget& text = AddText(IntRect::At(0, static_cast<int>(row) * 30, 400, 30));
    text.fontSize = 14;
    text.columnStops = kStops;
    text.SetText(std::u16string(lines[row]).c_str());
  }
  Settle();
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_NEAR(Ink(IntRect::At(0, row * 30, 400, 30)).left, 0, 2);
    // The strips are cut so that each holds one edge: 120 to 165 sees the end of the size, 165
    // onwards the start of the name. Ink counts from the strip's own left side, hence 150 - 120 =
    // 30 and 170 - 165 = 5.
    EXPECT_NEAR(Ink(IntRect::At(120, row * 30, 45, 30)).right, 150 - 120, 2);
    EXPECT_NEAR(Ink(IntRect::At(165, row * 30, 235, 30)).left, 170 - 165, 2);
  }
  EXPECT_TRUE(Ink(IntRect::At(120, 90, 280, 30)).IsEmpty());  // a line of one field
}

// The same characters, in the shapes that each language expects.
TEST_F(TextWidgetTest, JapaneseDrawsItsChineseCharactersInItsOwnFont) {
  OpenGui();
  CTextWidget& text = AddText(IntRect::FromSize(200, 30));
  text.SetText(u"冷却を解除");
  const auto drawn = [&](const char* language) {
    // The whole buffer is cleared first, because a shorter tag would keep the tail of a longer
    // one: "ja-JP" over "zh-cht" would read "ja-JPt". The text itself does not change, so the
    // element is invalidated by hand to have it drawn again.
    std::fill(std::begin(CurrentLanguage), std::end(CurrentLanguage), 0);
    std::copy_n(language, std::strlen(language), CurrentLanguage);
    text.GetElement().Invalidate();
    return CaptureScreen(IntRect::FromSize(200, 30));
  };
  const gfx::Bitmap chinese = drawn("zh-cht"), japanese = drawn("ja-JP");
  EXPECT_FALSE(SamePixels(japanese, chinese));
  // A language that is neither Chinese nor Japanese gets the same shapes as Chinese, and going
  // back to Japanese gives the Japanese ones again.
  EXPECT_TRUE(SamePixels(drawn("de-DE"), chinese));
  EXPECT_TRUE(SamePixels(drawn("ja-JP"), japanese));
  // Leaves CurrentLanguage at English instead of the last language tried.
  drawn("en-US");
}

class FontFileTest : public TextWidgetTest {
 protected:
  FontFileTest() : TextWidgetTest({.fontFiles = false}) {}
};

TEST_F(FontFileTest, AFontIsChosenByItsFileAndABrokenOneIsSkipped) {
  // A hundred equal bytes are no font, so loading has to pass over the first file and go on to the
  // next.
  volume.AddSection(kGuiFontFiles[0], EFI_SECTION_RAW, host::Bytes(100, 0x55));
  volume.AddSection(kGuiFontFiles[1], EFI_SECTION_RAW, ReadFontFile("han"));
  volume.AddSection(kGuiFontFiles[2], EFI_SECTION_RAW, ReadFontFile("japanese"));
  OpenGui();
  EXPECT_NE(FindGuiTypeface(), gfx::kDefaultTypeface);
  // Asking for the broken file gives the same typeface as asking for none, and the next line shows
  // that this is the one from the second file.
  EXPECT_EQ(FindGuiTypeface(&kGuiFontFiles[0]), FindGuiTypeface());
  EXPECT_EQ(FindGuiTypeface(&kGuiFontFiles[1]), FindGuiTypeface());

  CTextWidget& text = AddText({});
  // A widget that names a file gets that file's typeface, not the general one.
  text.fontFile = kGuiFontFiles[2];
  EXPECT_NE(text.GetPaint().font.typeface, FindGuiTypeface());
}

TEST_F(FontFileTest, EnglishShowsWithoutTheFontFiles) {
  OpenGui();
  AddText(IntRect::FromSize(200, 30)).SetText(u"Setup");
  EXPECT_EQ(FindGuiTypeface(), gfx::kDefaultTypeface);
  EXPECT_NEAR(Ink(IntRect::FromSize(200, 30)).Width(), 46, 6);
}

}  // namespace
