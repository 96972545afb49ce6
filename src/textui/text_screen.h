// The text screen. Everything in text mode is drawn into ActiveScreen (text_drawing.h) and reaches the console only
// through FlushTextScreen, which writes what changed.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "platform/efi/base.h"
#include "platform/pool.h"

inline constexpr UINTN kMaxTextColumns = 100;
inline constexpr UINTN kMaxTextRows = 31;
inline constexpr UINTN kFallbackTextColumns = 80;
inline constexpr UINTN kFallbackTextRows = 24;

// A cell's size in pixels.
inline constexpr UINTN kTextCellWidth = 8;
inline constexpr UINTN kTextCellHeight = 19;

// Attributes are the console's: foreground in bits 0-3, background in bits 4-6.
inline constexpr uint8_t kDefaultTextAttribute = 0x07;

// A cell's index is row * TextColumns + column, so a smaller screen uses the front of both arrays. A wide glyph covers
// its cell and the next one, whose character means nothing.
struct ScreenBuffer : PoolObject {
  static constexpr UINTN kCells = kMaxTextColumns * kMaxTextRows;
  enum class Signature : uint32_t { None = 0, Active = 0x54434153 /* SACT */, Saved = 0x56415353 /* SSAV */ };

  Signature signature;
  std::array<uint8_t, kCells> attributes;
  std::array<CHAR16, kCells> characters;

  // `to` and `from` may overlap. `source` may be this buffer.
  void CopyCells(UINTN to, const ScreenBuffer& source, UINTN from, UINTN count);
  void BlankCells(UINTN first, UINTN count, uint8_t attribute = kDefaultTextAttribute);
};
static_assert(sizeof(ScreenBuffer) == 9304);

using SavedScreen = std::unique_ptr<ScreenBuffer>;

// Null until AllocateTextScreens has succeeded; every function here and in text_drawing.h then does nothing.
extern ScreenBuffer* ActiveScreen;
extern ScreenBuffer* ShadowScreen;  // what the console last received

// Change these through SetTextSize, which keeps them within the buffer.
extern UINTN TextColumns;
extern UINTN TextRows;

// The rows that the next flush examines. Drawing does not mark them; the code that drew does.
inline constexpr UINTN kNoDirtyRow = 0xFFFF;
extern UINTN DirtyRowFirst;
extern UINTN DirtyRowLast;
void MarkRowsDirty(UINTN first, UINTN last);
void MarkAllRowsDirty();

// Replaces both buffers with blank ones.
[[nodiscard]] EFI_STATUS AllocateTextScreens();
void FreeTextScreens();
// Blanks ActiveScreen.
void ResetTextScreen();
// These two blank the console, hide its cursor and keep its mode. ActiveScreen stays as it is.
void ClearConsole();
void ResetConsole();
// Blanks ActiveScreen and the console.
void ClearTextScreen();
// Call after anything else wrote to the display: the next flush then rewrites every dirty row whole.
void ForgetShadowScreen();
// Call after the console was cleared: the next flush then writes only what is not blank.
void BlankShadowScreen();

// Null when out of memory.
SavedScreen SaveTextScreen();
// Rewrites the whole console from the copy. Does nothing with a null one.
void RestoreTextScreen(SavedScreen saved);

// The bottom right cell is never written, because the console would scroll.
void FlushTextScreen();
// The slow way, cell by cell, which needs no shadow and leaves it and the dirty range alone.
void WriteTextRowsDirect(UINTN first, UINTN last);

struct TextSize {
  UINTN columns;
  UINTN rows;
  bool operator==(const TextSize&) const = default;
};
inline constexpr TextSize kFallbackTextSize{kFallbackTextColumns, kFallbackTextRows};

// The size of the console's current mode; nothing without a console, or when it does not say.
std::optional<TextSize> QueryConsoleSize();
bool ConsoleHasMode(TextSize size);
void SetTextSize(TextSize size);
// Puts the console into the mode of TextColumns x TextRows. When it has none, both fall back to 80 x 24 in mode 0.
[[nodiscard]] EFI_STATUS SetTextModeForScreen();
