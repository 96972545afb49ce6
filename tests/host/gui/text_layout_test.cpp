/*
 * Checks how text is measured, broken into lines, coloured, aligned and drawn, and where its caret
 * goes. Draw() erases the bitmap, hands rectangle and text to the one layout and paints; painting
 * also fills the line table that Lines() returns, so ranges and pixels are read after it. Settings
 * such as the wrap mode stay on the layout from one Draw() to the next within a test. Widths are
 * mostly given as the measured width of a sample text, which keeps the cases free of glyph sizes.
 */
#include "gui/text/text_layout.h"

#include <set>

#include "gui/text/font_provider.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/support/gui_assets.h"
#include "tests/host/support/screen.h"

namespace {

using testing::ElementsAre;
using Text = std::u16string_view;
using Range = std::pair<size_t, size_t>;

class TextLayoutTest : public FirmwareTest {
 protected:
  // Measures with the current paint, so a change of font or size has to come before the call.
  int Width(Text text) const { return CTextLayout::MeasureRun(text, paint); }

  void Draw(Text text, gfx::Rect rect = {0, 0, 200, 100}) {
    screen.Erase();
    layout.rect = rect;
    layout.SetText(text, paint);
    layout.Draw(canvas);
  }

  std::vector<Range> Ranges() const {
    std::vector<Range> ranges;
    for (const CTextLayout::Line& line : layout.Lines()) ranges.emplace_back(line.start, line.end);
    return ranges;
  }

  // The pixels that showing the caret adds.
  gfx::IntRect Caret(Text text, size_t position, gfx::Rect rect) {
    layout.caretShown = false;
    Draw(text, rect);
    const gfx::Bitmap plain = Crop(screen, screen.Bounds());
    layout.caretShown = true;
    layout.caretPosition = position;
    Draw(text, rect);
    // Pixels that are the same in both drawings cancel to zero, and only the caret is left for
    // InkBounds(). The caret stays switched on in the layout afterwards.
    for (size_t i = 0; i < plain.Pixels().size(); ++i) screen.Pixels()[i] ^= plain.Pixels()[i];
    return InkBounds(screen);
  }

  std::set<gfx::Pixel> SolidColors() const {
    std::set<gfx::Pixel> colors;
    for (const gfx::Pixel pixel : screen.Pixels())
      if (gfx::AlphaOf(pixel) == gfx::kOpaque) colors.insert(pixel);
    return colors;
  }

  gfx::Paint paint{.color = gfx::kWhite, .font = {.size = 20}};
  gfx::Bitmap screen = FilledBitmap(200, 200);
  // Draws into screen, which must therefore be declared, and so constructed, before it.
  gfx::Canvas canvas{screen};
  CTextLayout layout;
};

TEST_F(TextLayoutTest, BreaksAtWords) {
  // The width available is that of fits, and line is the first line expected from it. In the first
  // case "one two th" leaves no room for all of "three", so the line is "one two ", 8 characters
  // with its space.
  const struct {
    Text text, fits, line;
  } cases[] = {
      {u"one two three", u"one two th", u"one two "},
      {u"one two", u"one two", u"one two"},   // exactly the width
      {u"one   two", u"one", u"one   "},      // a space that overflows keeps its followers
      {u"one  \n  two", u"one", u"one  \n"},  // but none behind a newline
      {u"one\ntwo", u"one two", u"one\n"},
      {u"unbreakable", u"unbre", u"unbre"},
      {u"wide", u"", u"w"},                              // never nothing
      {u"\U0001F600\U0001F600", u"", u"\U0001F600"},     // never half a character
      {Text(u"a\xD83D\xDE00", 2), u"aaaa", u"a\xD83D"},  // and nothing beyond the end
  };
  for (const auto& [text, fits, line] : cases)
    EXPECT_EQ(CTextLayout::WrapWords(text, paint, Width(fits)), line.size()) << host::ToUtf8(text);
}

TEST_F(TextLayoutTest, ChineseAndJapaneseBreakBetweenAnyTwoCharactersButBeforeNoClosingMark) {
  // In the second case the width holds all six characters of 再起動します, but the full stop would then
  // open the next line. The す before it moves down too, and five characters remain.
  const struct {
    Text text, fits, line;
  } cases[] = {
      {u"更新すると有効", u"更新すると有", u"更新すると有"},
      {u"再起動します。続行", u"再起動します", u"再起動しま"},  // the full stop stays with its word
      {u"経由で BIOS。次", u"経由で BIOS", u"経由で "},         // and so does a Latin word before it
      {u"有効（自動）", u"有効（", u"有効"},                    // an opening mark goes with what follows
      {u"更新ファイル", u"更新フ", u"更新"},                    // a small kana never starts a line
      {u"BIOS を更新", u"BIOS を", u"BIOS を"},
      {u"업데이트하면 활성", u"업데이트하면 활", u"업데이트하면 "},  // Korean breaks at its spaces
      {u"Internet 更新", u"Internet", u"Internet "},
  };
  for (const auto& [text, fits, line] : cases)
    EXPECT_EQ(CTextLayout::WrapWords(text, paint, Width(fits)), line.size()) << host::ToUtf8(text);
}

TEST_F(TextLayoutTest, TheCharacterThatReachesTheWidthStaysOnItsLine) {
  // At exactly the width of "ab c", the c reaches the limit and ends the line: 4. With one pixel
  // more it falls short, so the d is taken as well, although it overflows: 5.
  EXPECT_EQ(CTextLayout::WrapChars(u"ab cdef", paint, Width(u"ab c")), 4u);
  EXPECT_EQ(CTextLayout::WrapChars(u"ab cdef", paint, Width(u"ab c") + 1), 5u);
  EXPECT_EQ(CTextLayout::WrapChars(u"ab", paint, 500), 2u);
}

TEST_F(TextLayoutTest, RecordsLinesWithoutTheirBreaks) {
  layout.extraSpacing = 4;
  Draw(u"Ab\r\nCd\n");
  // The newlines at 3 and 6 belong to no line, but the carriage return at 2 stays in the first.
  // The final newline opens an empty line at 7.
  EXPECT_THAT(Ranges(), ElementsAre(Range{0, 3}, Range{4, 6}, Range{7, 7}));
  EXPECT_EQ(layout.Lines()[0].baseline, static_cast<int>(-paint.font.Metrics().ascent));
  // Lines are 20 + 4 = 24 apart, so the third baseline lies 48 below the first. The text height is
  // 48 too, as the empty last line adds nothing to it.
  EXPECT_EQ(layout.Lines()[2].baseline, layout.Lines()[0].baseline + 48);
  EXPECT_EQ(layout.GetTextHeight(), 48);

  // Tab, carriage return and newline must leave no mark.
  Draw(u"Ab\t\r\n");
  const gfx::Bitmap withControls = Crop(screen, screen.Bounds());
  Draw(u"Ab");
  EXPECT_TRUE(SamePixels(withControls, screen));
}

TEST_F(TextLayoutTest, EveryModeFillsTheLineTable) {
  // The rectangle is as wide as "123 4". Breaking at words leaves the space at 3 out of both
  // lines; breaking at characters keeps the 4 that reaches the edge and goes on at 5.
  const std::pair<WrapMode, std::vector<Range>> cases[] = {
      {WrapMode::OneLineAtWords, {{0, 3}}},
      {WrapMode::LinesAtWords, {{0, 3}, {4, 8}}},
      {WrapMode::OneLineAtCharacters, {{0, 5}}},
      {WrapMode::LinesAtCharacters, {{0, 5}, {5, 8}}},
  };
  layout.verticalAlign = VerticalAlign::Bottom;
  for (const auto& [mode, ranges] : cases) {
    layout.wrapMode = mode;
    Draw(u"123 4567", gfx::Rect::FromSize(Width(u"123 4"), 100));
    EXPECT_EQ(Ranges(), ranges);
    // Aligned to the bottom of a rectangle 100 high, the last line of height 20 starts at 80
    // however many come before it.
    EXPECT_EQ(layout.Lines().back().baseline, static_cast<int>(80 - paint.font.Metrics().ascent));
  }
}

// A layout that is kept counts as a new one would, whatever changed since it last counted.
TEST_F(TextLayoutTest, CountsLinesAnewAfterAChange) {
  const struct {
    Text text;
    Text widthOf;
    WrapMode mode;
  } steps[] = {
      {u"123 4567", u"123 4", WrapMode::LinesAtWords},      {u"123 4567", u"123 4567 8", WrapMode::LinesAtWords},
      {u"123 4567", u"12", WrapMode::LinesAtWords},         {u"123 4567", u"123 4", WrapMode::LinesAtCharacters},
      {u"1\n2\n3\n4\n5", u"123 4", WrapMode::LinesAtWords},
  };
  int previous = -1;
  for (const auto& [text, widthOf, mode] : steps) {
    SCOPED_TRACE(host::ToUtf8(text) + " at the width of " + host::ToUtf8(widthOf));
    // The text is set only when it differs, so most steps change just the width or the mode, and a
    // count kept from the step before would show.
    if (text != layout.StrippedText()) layout.SetText(text, paint);
    layout.rect = gfx::Rect::FromSize(Width(widthOf), 100);
    layout.wrapMode = mode;
    CTextLayout fresh;
    fresh.SetText(text, paint);
    fresh.rect = layout.rect;
    fresh.wrapMode = mode;
    const int count = fresh.CountLines();
    EXPECT_NE(count, previous);  // or the step would show nothing
    EXPECT_EQ(layout.CountLines(), count);
    EXPECT_EQ(layout.GetTextHeight(), fresh.GetTextHeight());
    previous = count;
  }
}

TEST_F(TextLayoutTest, DrawsTheLinesThatBeginAboveTheBottom) {
  // Lines start at 120, 140, 160 and 180, and the bottom is 161, so the third is still drawn. It
  // is drawn whole, with ink below the rectangle.
  Draw(u"1\n2\n3\n4", {0, 120, 200, 161});
  EXPECT_EQ(layout.Lines().size(), 3u);
  EXPECT_GT(InkBounds(screen).bottom, 170);

  // A rectangle without width gets no ink and no lines.
  Draw(u"1", {10, 0, 10, 50});
  EXPECT_TRUE(InkBounds(screen).IsEmpty());
  EXPECT_EQ(layout.CountLines(), 0);
}

TEST_F(TextLayoutTest, RecordsAtMostFiftyLines) {
  for (const size_t newlines : {49, 50, 70}) {
    const std::u16string text(newlines, u'\n');
    Draw(text, {0, 0, 100, 9999});
    // The table stops at 50, while CountLines() goes on: 70 newlines record 50 lines but count 70.
    // With 49 newlines the table also has 50, because it includes the empty last line that the
    // count leaves out.
    EXPECT_EQ(layout.Lines().size(), 50u);
    EXPECT_EQ(layout.CountLines(), static_cast<int>(newlines));
  }
}

TEST_F(TextLayoutTest, ColourEscapesColourWhatFollows) {
  // The first case spells the escape out as a backslash and x1b, which works like the control
  // character. In the fourth, the later of two escapes wins and holds across the newline.
  // Malformed ones leave the colour as it was.
  const std::pair<Text, std::set<gfx::Pixel>> cases[] = {
      {u"\\x1b[;44;mH", {0xFFFFFF10}},
      {u"\x1b[1;99;mH", {gfx::kBlack}},
      {u"H\x1b[1;31;40mH\x1b[mH", {gfx::kWhite, 0xFFFF0037}},
      {u"\x1b[0;30;m\x1b[0;32;m\nH", {0xFF178918}},
      {u"\x1b[1;31mH", {gfx::kWhite}},         // no second ';'
      {u"\x1b[1;31;400000mH", {gfx::kWhite}},  // too long
      {u"\x1b[?mH\x1b[;42;mH\x1b[;4", {gfx::kWhite, 0xFFFF1010}},
  };
  paint.font.size = 40;
  for (const auto& [text, colors] : cases) {
    Draw(text);
    EXPECT_EQ(SolidColors(), colors) << host::ToUtf8(text);
  }

  // Lines are 40 high here and start at -90, -50 and -10, so "hidden" lies wholly above the bitmap
  // and only the H shows.
  Draw(u"\x1b[;42;mhidden\n\nH", {0, -90, 200, 200});
  EXPECT_THAT(SolidColors(), ElementsAre(0xFFFF1010)) << "an escape in a line above the bitmap counts too";
}

TEST_F(TextLayoutTest, DrawsTheCaretBetweenCharacters) {
  const gfx::Rect rect = gfx::Rect::At(10, 0, Width(u"111 11"), 100);
  const int baseline = -paint.font.Metrics().ascent;
  // The caret is 1 wide and 16 high and stands on the baseline of its line, just after the text
  // given; lines are 20 apart.
  const auto caretAt = [&](Text before, int line) {
    return gfx::IntRect::At(10 + Width(before), baseline + 20 * line - 16, 1, 16);
  };
  EXPECT_EQ(Caret(u"111 111", 0, rect), caretAt(u"", 0));
  // The text breaks at its space: position 3, before the space, is the end of the first line, and
  // position 4, after it, the start of the second.
  EXPECT_EQ(Caret(u"111 111", 3, rect), caretAt(u"111", 0));
  EXPECT_EQ(Caret(u"111 111", 4, rect), caretAt(u"", 1));
  EXPECT_EQ(Caret(u"111 111", 7, rect), caretAt(u"111", 1));
  EXPECT_EQ(Caret(u"1\n", 2, rect), caretAt(u"", 1));
  // A position beyond the end of the text shows no caret.
  EXPECT_TRUE(Caret(u"1", 9, rect).IsEmpty());

  layout.wrapMode = WrapMode::OneLineAtCharacters;
  EXPECT_EQ(Caret(u"1111", 2, rect), caretAt(u"11", 0));
}

TEST_F(TextLayoutTest, FindsCaretPositions) {
  paint.font.size = 22;
  const int digit = Width(u"1");
  // An even width makes digit / 2 an exact half, which the checks on either side of it need.
  ASSERT_EQ(digit % 2, 0);
  // Nothing has been drawn yet, so there are no lines to search and the answer is 0.
  EXPECT_EQ(layout.NearestPosition(0, 50), 0u);
  Draw(u"1111\n11\n1111");

  EXPECT_EQ(layout.NearestPosition(0, -5), 0u);
  // The lines start at 0, 5 and 8. One pixel short of the middle of the second digit gives the
  // position before it, 8 + 1 = 9; the middle itself already gives 10.
  EXPECT_EQ(layout.NearestPosition(2, digit + digit / 2 - 1), 9u);
  EXPECT_EQ(layout.NearestPosition(2, digit + digit / 2), 10u);
  EXPECT_EQ(layout.NearestPosition(1, 500), 7u);

  EXPECT_EQ(layout.PositionForX(CaretMove::Down, 2, 2 * digit), 10u);
  EXPECT_EQ(layout.PositionForX(CaretMove::Down, 2, 2 * digit + 1), 10u);
  EXPECT_EQ(layout.PositionForX(CaretMove::Up, 0, 2 * digit + 1), 3u);
  EXPECT_EQ(layout.PositionForX(CaretMove::Down, 1, 500), 7u);
  EXPECT_EQ(layout.PositionForX(CaretMove::Down, 2, 500), 12u);

  layout.SetText(u"1", paint);  // the table is stale until the next Draw
  // The old table still has a line starting at 8, so the result is held to the length of the new
  // text, 1.
  EXPECT_EQ(layout.PositionForX(CaretMove::Down, 2, 500), 1u);
}

TEST_F(TextLayoutTest, DrawingAgainRasterisesNothing) {
  Draw(u"Save changes and reset");
  const gfx::Bitmap first = Crop(screen, screen.Bounds());
  screen.Erase();
  // Read only after the copy into first, which may allocate as well.
  const size_t allocations = host::AllocationCount();  // every rasterised glyph takes a block
  layout.Draw(canvas);
  EXPECT_EQ(host::AllocationCount(), allocations);
  EXPECT_TRUE(SamePixels(screen, first));
}

constexpr Text kNineLanguages[] = {
    u"↑ and ↓ to move selection, ← to go back at 42 °C", u"L’entrée choisie démarre le cœur du système",
    u"請選擇開機裝置，然後按下確認鍵繼續啟動電腦",       u"请选择启动设备，然后按下确认键继续启动电脑",
    u"起動デバイスを選択して、設定を保存してください",   u"Änderungen übernehmen und Menü schließen",
    u"¿Guardar la configuración y reiniciar mañana?",    u"Выберите загрузочное устройство ещё раз",
    u"부팅 장치를 선택한 다음 설정을 저장하십시오",
};

TEST_F(TextLayoutTest, WrapsAndAlignsNineLanguagesWithNoGlyphMissing) {
  const host::Bytes files[] = {ReadFontFile("latin"), ReadFontFile("han"), ReadFontFile("japanese")};
  std::vector<Ref<FontFace>> faces;
  for (const host::Bytes& file : files)
    faces.push_back(CreateTypefaceFromStream(Ref<gfx::Stream>::Adopt(new gfx::MemoryStream(file))));
  // The paint names only the first face, yet the glyph check below has to pass for the Chinese,
  // Japanese and Korean texts too.
  paint.font = {faces[0]->UniqueId(), 14};
  layout.extraSpacing = 4;

  gfx::Bitmap sheet = FilledBitmap(3 * 180, 3 * 66, 0xFF2B2C2D);
  // The remainder picks the column and the horizontal alignment, the quotient the row and the
  // vertical one: text 5 goes to (360, 66) with alignments 2 and 1. The casts need both enums to
  // have the values 0 to 2.
  for (int i = 0; i < 9; ++i) {
    for (const char16_t character : kNineLanguages[i]) EXPECT_TRUE(paint.font.HasGlyph(character)) << int{character};
    paint.textAlign = static_cast<gfx::TextAlign>(i % 3);
    layout.verticalAlign = static_cast<VerticalAlign>(i / 3);
    const gfx::IntRect cell{5, 5, 175, 61};
    Draw(kNineLanguages[i], gfx::ToRect(cell));
    EXPECT_GE(layout.Lines().size(), 2u);
    EXPECT_EQ(layout.Lines().back().end, kNineLanguages[i].size());
    // Ink may stand out of the cell by one pixel.
    EXPECT_TRUE(cell.Grown(1).Contains(InkBounds(screen))) << i;
    canvas.DrawRect(gfx::ToRect(cell.Grown(3)), {.color = 0x40FFFFFF, .style = gfx::PaintStyle::Stroke});
    gfx::Canvas(sheet).DrawBitmap(screen, i % 3 * 180, i / 3 * 66);
  }
  EXPECT_TRUE(MatchesReference(sheet, "nine_languages"));
}

// What does not fit ends in an ellipsis on the last line that does, and is measured with it inside the rectangle.
TEST_F(TextLayoutTest, ATextThatDoesNotFitEndsInAnEllipsis) {
  layout.ellipsis = true;
  const float ellipsis = static_cast<float>(Width(u"\u2026"));
  // In the last case a third line would start at 40, above the bottom at 50, but would end at 60.
  // With the ellipsis on, a line has to fit whole, so two remain.
  const struct {
    WrapMode mode;
    Text text;
    gfx::Rect rect;
    size_t lines;
  } cases[] = {
      {WrapMode::OneLineAtWords, u"KOVA-VB1 firmware 1.10.B1.CAP", {0, 0, 120, 30}, 1},
      {WrapMode::OneLineAtCharacters, u"KOVA-VB1-FIRMWARE-1.10.B1.CAP", {0, 0, 120, 30}, 1},
      {WrapMode::LinesAtWords, u"one two three four five six seven eight nine ten", {0, 0, 100, 50}, 2},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(test.text)));
    layout.wrapMode = test.mode;
    Draw(test.text, test.rect);
    EXPECT_TRUE(layout.Ellipsized());
    ASSERT_EQ(layout.Lines().size(), test.lines);
    const CTextLayout::Line& last = layout.Lines().back();
    // The range of a line covers characters of the text only, so the width of the ellipsis is
    // added to it.
    const int drawn = Width(test.text.substr(last.start, last.end - last.start));
    EXPECT_LE(static_cast<float>(drawn) + ellipsis, test.rect.Width());
    EXPECT_LE(InkBounds(screen).right, static_cast<int>(test.rect.right));
  }

  // A text that fits is left as it is.
  layout.wrapMode = WrapMode::LinesAtWords;
  Draw(u"one two three", {0, 0, 200, 50});
  EXPECT_FALSE(layout.Ellipsized());
  EXPECT_THAT(Ranges(), ElementsAre(Range{0, 13}));
}

// A word too long for any line is cut on the last line, rather than leaving only the words before it; a word that
// would fit a line of its own still moves on whole.
TEST_F(TextLayoutTest, AnOverlongWordIsCutOnTheLastLine) {
  layout.ellipsis = true;
  layout.wrapMode = WrapMode::OneLineAtWords;
  Draw(u"File Path: fs0:\\Firmware\\Older-versions-that-we-keep-for-a-while\\", {0, 0, 150, 30});
  EXPECT_TRUE(layout.Ellipsized());
  // The cut falls inside the long path, beyond "fs0:", and not at the space before it.
  EXPECT_GT(layout.Lines()[0].end, Text(u"File Path: fs0:").size());
  EXPECT_LE(InkBounds(screen).right, 150);

  Draw(u"one two three four five six", {0, 0, 100, 30});
  EXPECT_TRUE(layout.Ellipsized());
  const CTextLayout::Line& line = layout.Lines()[0];
  // The line ends where a space follows, so no word was split to make room for the ellipsis.
  EXPECT_EQ(Text(u"one two three four five six").at(line.end), u' ');
}

}  // namespace
