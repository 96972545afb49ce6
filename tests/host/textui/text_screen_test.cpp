/*
 * Checks the drawing functions, the flush that brings the screen buffer to the console, and the
 * helpers for wrapping and numbers. Drawing changes ActiveScreen, and a flush then writes the
 * cells in dirty rows that differ from what the console already shows. The fixture flushes once
 * before each test, so the character counts hold only the test's own changes.
 */
#include "textui/text_screen.h"

#include "forms/strings/hii_protocols.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/uefi/text_console.h"
#include "textui/text_drawing.h"
#include "textui/text_layout.h"
#include "textui/text_numbers.h"

namespace {

constexpr uint8_t kWhiteOnBlue = 0x1F;

class TextScreen : public FirmwareTest {
 protected:
  TextScreen() {
    EXPECT_EQ(LocateHiiProtocols(), EFI_SUCCESS);
    EXPECT_EQ(AllocateTextScreens(), EFI_SUCCESS);
    Flush();
  }

  // Gives the number of characters that reached the console.
  size_t Flush() {
    const size_t before = console.CharactersWritten();
    MarkAllRowsDirty();
    FlushTextScreen();
    return console.CharactersWritten() - before;
  }

  static std::u16string Wrap(const CHAR16* text, UINTN width) {
    uint16_t lines = 0;
    // The copy is taken while the temporary that owns the text still lives.
    const std::u16string wrapped = WrapTextToWidth(text, width, lines).get();
    EXPECT_EQ(lines, std::count(wrapped.begin(), wrapped.end(), u'\n'));
    return wrapped;
  }

  host::TextConsole console{host::TextConsole::kMode100x31};
};

TEST_F(TextScreen, FlushWritesLittleMoreThanWhatChanged) {
  EXPECT_EQ(Flush(), 0u);

  DrawTextAt(40, 3, u"change", kDefaultTextAttribute);
  EXPECT_EQ(Flush(), 6u);
  EXPECT_EQ(console.Find(u"change"), (host::TextConsole::Position{40, 3}));

  // Up to ten cells are rewritten rather than skipped.
  DrawTextAt(10, 4, u"x", kDefaultTextAttribute);
  // The ten blanks in columns 0 to 9 and the x make 11. The text at column 40 was too far in for
  // that and cost just its 6 characters.
  EXPECT_EQ(Flush(), 11u);

  FillTextArea(0, 5, 30, 1, kWhiteOnBlue);
  EXPECT_EQ(Flush(), 30u);
  DrawTextAt(0, 5, u"y", kKeepAttributes);
  EXPECT_EQ(Flush(), 1u);
  EXPECT_EQ(console.At(0, 5).attribute, kWhiteOnBlue);
}

TEST_F(TextScreen, FlushLooksAtTheDirtyRowsOnly) {
  for (const UINTN row : {1, 2, 3, 4}) DrawTextAt(0, row, u"row", kDefaultTextAttribute);
  // The bounds may stand in either order: 3 and 2 flush rows 2 and 3, and rows 1 and 4 stay off
  // the console.
  DirtyRowFirst = 3;
  DirtyRowLast = 2;
  FlushTextScreen();
  EXPECT_EQ(console.Text(), "\n\nrow\nrow\n");
  EXPECT_EQ(DirtyRowFirst, kNoDirtyRow);
}

TEST_F(TextScreen, FirstWriteSetsItsColourEvenWhenThatIsBlack) {
  // This changes the colour without the flush knowing. A flush that took 0 as the colour already
  // set would leave the cells at 0x1F.
  gST->ConOut->SetAttribute(gST->ConOut, kWhiteOnBlue);
  FillTextArea(0, 0, 20, 1, 0);
  Flush();
  EXPECT_EQ(console.At(0, 0).attribute, 0);
}

TEST_F(TextScreen, WithoutMemoryRowsAreWrittenDirectlyAndStayDirty) {
  // The wide character takes columns 94 and 95, so d falls on column 99 of the last row. That cell
  // is left out, as writing it could scroll the console.
  DrawTextAt(94, 30, u"界abcd", kWhiteOnBlue);
  MarkRowsDirty(30, 30);
  host::FailAllocation(1);
  FlushTextScreen();
  EXPECT_EQ(console.Row(30), std::string(94, ' ') + "界abc");
  EXPECT_EQ(DirtyRowFirst, 30u);
}

// The second pass draws the same text in the same place, so a record of the console that outlived
// the clearing would make the flush skip it.
TEST_F(TextScreen, ATextThatIsDrawnAgainAfterClearingShowsAgain) {
  for (int pass = 0; pass < 2; ++pass) {
    ClearTextScreen();
    DrawTextAt(20, 2, u"again", kWhiteOnBlue);
    Flush();
    EXPECT_TRUE(console.Shows(u"again"));
  }
}

// However the screen changes, what the flush leaves out must be on the console already.
TEST_F(TextScreen, ConsoleFollowsRandomDrawing) {
  const CHAR16* texts[] = {u"a", u"narrow text", u"世界", u"mixed 設定 text", u"a rather long line of plain letters"};
  uint32_t seed = 1;
  const auto random = [&seed](uint32_t limit) { return ((seed = seed * 1103515245 + 12345) >> 16) % limit; };
  for (int step = 0; step < 3000; ++step) {
    const uint8_t attribute = random(8) ? kDefaultTextAttribute : kWhiteOnBlue;
    const UINTN row = 29 + random(2);
    DrawTextAt(random(100), row, texts[random(std::size(texts))], attribute);
    Flush();
    for (UINTN column = 0; column < (row == 30 ? 98 : 99); ++column) {
      const CHAR16 expected = ActiveScreen->characters[row * TextColumns + column];
      ASSERT_EQ(console.At(column, row).character, expected) << "step " << step << ", column " << column;
      ASSERT_EQ(console.At(column, row).attribute, ActiveScreen->attributes[row * TextColumns + column]);
      // A wide character fills two cells, and the second is not compared.
      column += IsWideGlyph(expected);
    }
  }
  // Nothing draws in row 28, so text there can only have been pushed up from row 29.
  EXPECT_EQ(console.Row(28), "") << "the console scrolled";
}

TEST_F(TextScreen, RestoreRewritesTheConsoleFromASavedCopyOnly) {
  DrawTextAt(0, 0, u"under", kDefaultTextAttribute);
  SavedScreen saved = SaveTextScreen();
  DrawTextAt(0, 0, u"cover", kWhiteOnBlue);
  Flush();
  RestoreTextScreen(SavedScreen(new ScreenBuffer()));
  EXPECT_EQ(console.Text(), "cover\n");

  gST->ConOut->OutputString(gST->ConOut, u"\r\nanother driver");
  // The other driver's output went past the screen buffer, so comparing cells would miss it, and
  // the restore has to rewrite the console.
  RestoreTextScreen(std::move(saved));
  EXPECT_EQ(console.Text(), "under\n");
}

TEST_F(TextScreen, ColourEscapesStartFromTheCallsAttributeAndTakeNoRoom) {
  // The b gets 0x1F: bright (8) plus white (7) on blue (1). For c the background is empty and
  // comes from the call's 0x27, which gives 0x24. The bare escape returns to 0x27, and the unknown
  // colours 99 count as black, so bright alone leaves 0x08.
  DrawAlignedText(0, 10, 0, TextAlignment::Right, u"a\x1B[1;37;44mb\x1B[0;31;mc\x1B[md\x1B[1;99;99me\xFFF0", 0x27);
  Flush();
  EXPECT_EQ(console.Row(0), "     abcde");
  std::vector<int> attributes;
  for (size_t column = 5; column < 10; ++column) attributes.push_back(console.At(column, 0).attribute);
  EXPECT_THAT(attributes, testing::ElementsAre(0x27, 0x1F, 0x24, 0x27, 0x08));

  ColorEscape escape;
  EXPECT_EQ(ParseColorEscape(u"\x1B[1;37;444m", escape), 0u);
  EXPECT_EQ(ParseColorEscape(u"\x1B[1;3", escape), 0u);
}

TEST_F(TextScreen, AlignedTextStaysBetweenItsColumns) {
  // Four characters in the ten columns 2 to 11 leave three on each side, so abcd starts at column
  // 5.
  DrawAlignedText(2, 12, 0, TextAlignment::Centre, u"abcd", kDefaultTextAttribute);
  DrawAlignedText(2, 7, 1, TextAlignment::Centre, u"世界設定", kDefaultTextAttribute);
  DrawAlignedText(2, 5, 2, TextAlignment::Right, u"too long", kDefaultTextAttribute);
  DrawAlignedText(2, 5, 3, TextAlignment::Left, u"left", kDefaultTextAttribute);
  Flush();
  EXPECT_EQ(console.Text(), "     abcd\n  世界\n\n  left\n");
}

TEST_F(TextScreen, WindowHasFrameAndShadow) {
  // The box covers columns 1 to 6 and rows 0 to 3. Its shadow lies two columns right and one row
  // down, so in row 4 column 8 is black but column 2 is untouched.
  DrawWindowBox(1, 0, 6, 4, kWhiteOnBlue, true, true);
  DrawWrappedText(2, 1, 4, 2, u"one two three", kKeepAttributes);
  Flush();
  EXPECT_EQ(console.Text(), " ┌────┐\n │one │\n │two │\n └────┘\n");
  EXPECT_EQ(console.At(2, 1).attribute, kWhiteOnBlue);
  EXPECT_EQ(console.At(8, 4).attribute, 0);
  EXPECT_EQ(console.At(2, 4).attribute, kDefaultTextAttribute);
}

TEST_F(TextScreen, NothingIsDrawnOutsideTheScreen) {
  SetTextSize({20, 5});
  const std::u16string longText(5000, u'x');
  // Column 19 is the last one, 70000 does not fit in 16 bits, and adding to UINT64_MAX wraps
  // round. The 20 by 5 screen has 100 cells, so those from 100 on must keep their blanks.
  for (const UINTN position : {UINTN{0}, UINTN{4}, UINTN{19}, UINTN{70000}, UINT64_MAX}) {
    DrawTextAt(position, 4, longText.c_str(), kWhiteOnBlue);
    DrawWrappedText(0, position, 200, 1000, longText.c_str(), kWhiteOnBlue);
    DrawWindowBox(position, position, UINT64_MAX, UINT64_MAX, kWhiteOnBlue, true, true);
    PutScreenCell(u'x', position + 100);
  }
  for (UINTN cell = 100; cell < ScreenBuffer::kCells; ++cell) {
    ASSERT_EQ(ActiveScreen->characters[cell], u' ');
    ASSERT_EQ(ActiveScreen->attributes[cell], kDefaultTextAttribute);
  }
  EXPECT_EQ(CentredRow(9), 0u);
}

TEST_F(TextScreen, Wrapping) {
  EXPECT_EQ(Wrap(u"one two three", 9), u"one two\nthree\n");
  EXPECT_EQ(Wrap(u"a\r\nb\rc\n\nd", 9), u"a\nb\nc\n\nd\n");
  EXPECT_EQ(Wrap(u" unbroken", 4), u" unb\nroke\nn\n");
  EXPECT_EQ(Wrap(u"世界設定", 5), u"世界\n設定\n");
  EXPECT_EQ(Wrap(u"世界", 1), u"世\n界\n");
  EXPECT_EQ(Wrap(u"ab", 0), u"a\nb\n");
  // A colour still in force is repeated at the start of the next line, unless that line begins
  // with an escape of its own.
  EXPECT_EQ(Wrap(u"a\x1B[1;31;40mbc de\n\x1B[mf", 4), u"a\x1B[1;31;40mbc\n\x1B[1;31;40mde\n\x1B[mf\n");
  // The escape has 10 characters, so each of the 500 lines takes 12 with its x and line feed.
  EXPECT_EQ(Wrap((u"\x1B[1;31;40m" + std::u16string(500, u'x')).c_str(), 1).size(), 500u * 12);
}

TEST_F(TextScreen, MissingTextModeFallsBack) {
  SetTextSize({80, 25});
  EXPECT_EQ(SetTextModeForScreen(), EFI_SUCCESS);
  EXPECT_EQ(console.Rows(), 25u);

  // The width is cut to 100, and a mode of 100 by 30 is then not found.
  SetTextSize({160, 30});
  EXPECT_EQ(TextColumns, 100u);
  EXPECT_EQ(SetTextModeForScreen(), EFI_SUCCESS);
  EXPECT_EQ((TextSize{TextColumns, TextRows}), kFallbackTextSize);
}

TEST_F(TextScreen, Numbers) {
  std::array<CHAR16, 10> buffer;
  EXPECT_EQ(std::u16string(FormatTwoDigits(7, buffer)), u"07");
  EXPECT_EQ(std::u16string(FormatTwoDigits(2018, buffer)), u"2018");
  EXPECT_EQ(TextToNumber(u"12a", NumberNotation::Decimal), 12u);
  EXPECT_EQ(TextToNumber(u"-12", NumberNotation::Decimal), 0u);
  EXPECT_EQ(TextToNumber(u"1aFg", NumberNotation::Hexadecimal), 0x1AFu);
  EXPECT_EQ(TextToNumber(u"-12", NumberNotation::SignedDecimal), static_cast<uint64_t>(-12));
  // A notation that is not one of the known ones gives 0.
  EXPECT_EQ(TextToNumber(u"12", NumberNotation{8}), 0u);
}

}  // namespace
