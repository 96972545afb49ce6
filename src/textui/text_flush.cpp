// Brings the console up to date with ActiveScreen. A console may be a serial line, so every call to it counts.
#include <algorithm>

#include "platform/efi/console.h"
#include "textui/text_layout.h"
#include "textui/text_screen.h"

namespace {

// Rewriting this many unchanged cells costs about as much as moving the cursor past them.
constexpr UINTN kCheapCells = 10;

// The cells from `begin` up to, but not including, `end`.
struct Cells {
  UINTN begin;
  UINTN end;

  UINTN size() const { return end - begin; }
};

// Without the screen's last cell: writing it would scroll the console.
Cells WritableCellsOf(UINTN row) {
  return {row * TextColumns, std::min((row + 1) * TextColumns, TextRows * TextColumns - 1)};
}

UINTN CellAfter(UINTN cell) { return cell + (IsWideGlyph(ActiveScreen->characters[cell]) ? 2 : 1); }

template <class Array>
bool MatchesShadow(Array ScreenBuffer::*array, Cells cells) {
  const auto active = (ActiveScreen->*array).begin();
  return std::equal(active + cells.begin, active + cells.end, (ShadowScreen->*array).begin() + cells.begin);
}

bool SameAttributes(Cells cells) { return MatchesShadow(&ScreenBuffer::attributes, cells); }
bool SameCharacters(Cells cells) { return MatchesShadow(&ScreenBuffer::characters, cells); }

// The glyphs from `first` on that share its attribute.
Cells RunFrom(UINTN first, UINTN rowEnd) {
  const auto& attributes = ActiveScreen->attributes;
  UINTN cell = first;
  while (cell < rowEnd && attributes[cell] == attributes[first]) cell = CellAfter(cell);
  return {first, std::min(cell, rowEnd)};
}

// A glyph is also out of date where the console shows the right half of a wide one.
bool GlyphChanged(UINTN cell) {
  const auto& shown = ShadowScreen->characters;
  return ActiveScreen->characters[cell] != shown[cell] || (cell > 0 && IsWideGlyph(shown[cell - 1]));
}

// From the first changed glyph to the last.
std::optional<Cells> ChangesIn(Cells run) {
  std::optional<Cells> changes;
  for (UINTN cell = run.begin; cell < run.end; cell = CellAfter(cell)) {
    if (GlyphChanged(cell)) changes = Cells{changes ? changes->begin : cell, std::min(CellAfter(cell), run.end)};
  }
  return changes;
}

class ConsoleWriter {
 public:
  // `line` has room for a row and a terminator; WriteGlyphs needs only room for one glyph.
  explicit ConsoleWriter(CHAR16* line) : line_(line) {}

  void WriteChanges(UINTN row) {
    const Cells cells = WritableCellsOf(row);
    if (SameAttributes(cells) && SameCharacters(cells)) return;
    IgnoreStatus(console_->EnableCursor(console_, false), "the console shows what it can");
    StartRow(cells);
    for (UINTN cell = cells.begin; cell < cells.end;) cell = WriteRun(RunFrom(cell, cells.end));
  }

  void WriteGlyphs(UINTN row) {
    const Cells cells = WritableCellsOf(row);
    StartRow(cells);
    for (UINTN cell = cells.begin; cell < cells.end;) cell = Write({cell, cell + 1});
  }

 private:
  static constexpr UINTN kUnknown = UINT64_MAX;

  // The console may be wider than the text screen, so where a row's end leaves the cursor is not known.
  void StartRow(Cells row) {
    rowEnd_ = row.end;
    cursor_ = kUnknown;
  }

  // These two give the cell at which to go on.
  UINTN WriteRun(Cells run) {
    if (run.size() <= kCheapCells || !SameAttributes(run)) return Write(run);
    const auto changes = ChangesIn(run);
    if (!changes) return run.end;
    if (changes->begin - run.begin > kCheapCells) return changes->begin;
    return Write({run.begin, run.end - changes->end >= kCheapCells ? changes->end : run.end});
  }

  UINTN Write(Cells part) {
    SetAttribute(ActiveScreen->attributes[part.begin]);
    if (cursor_ != part.begin) {
      IgnoreStatus(console_->SetCursorPosition(console_, part.begin % TextColumns, part.begin / TextColumns),
                   "the console shows what it can");
    }
    CHAR16* out = line_;
    UINTN cell = part.begin;
    while (cell < part.end) {
      const UINTN next = CellAfter(cell);
      *out++ = next <= rowEnd_ ? ActiveScreen->characters[cell] : u' ';
      cell = next;
    }
    *out = 0;
    IgnoreStatus(console_->OutputString(console_, line_), "the console shows what it can");
    cursor_ = cell;
    return cell;
  }

  void SetAttribute(uint8_t attribute) {
    if (attribute_ != attribute)
      IgnoreStatus(console_->SetAttribute(console_, attribute), "the console shows what it can");
    attribute_ = attribute;
  }

  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* console_ = gST->ConOut;
  CHAR16* line_;
  UINTN rowEnd_ = 0;
  UINTN cursor_ = kUnknown;
  UINTN attribute_ = kUnknown;
};

}  // namespace

void FlushTextScreen() {
  if (DirtyRowFirst >= TextRows || DirtyRowLast == kNoDirtyRow || !gST->ConOut || !ActiveScreen) return;
  const UINTN first = std::min(DirtyRowFirst, DirtyRowLast);
  const UINTN last = std::min(std::max(DirtyRowFirst, DirtyRowLast), TextRows - 1);

  const auto line = PoolString(TextColumns);
  if (!line) return WriteTextRowsDirect(first, last);
  ConsoleWriter writer(line.get());
  for (UINTN row = first; row <= last; ++row) writer.WriteChanges(row);

  ShadowScreen->CopyCells(first * TextColumns, *ActiveScreen, first * TextColumns, (last + 1 - first) * TextColumns);
  DirtyRowFirst = DirtyRowLast = kNoDirtyRow;
}

void WriteTextRowsDirect(UINTN first, UINTN last) {
  if (!gST->ConOut || !ActiveScreen) return;
  CHAR16 glyph[2];
  ConsoleWriter writer(glyph);
  for (UINTN row = first; row <= std::min(last, TextRows - 1); ++row) writer.WriteGlyphs(row);
}
