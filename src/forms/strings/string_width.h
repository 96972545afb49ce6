// How wide text is on the text screen.
#pragma once

#include "platform/efi/hii.h"

// What GetStringDisplayWidth counts for one column.
inline constexpr UINTN kWidthUnitsPerColumn = 19;

// A multiple of kWidthUnitsPerColumn; 0 for null. Colour escapes count like any other characters.
UINTN GetStringDisplayWidth(const CHAR16* text);

// 0 for kNoString and for a missing string.
UINTN GetStringWidthInColumns(EFI_HII_HANDLE handle, EFI_STRING_ID id);
// The columns of the widest line; lines end at CR LF.
UINTN GetMultiLineStringWidth(EFI_HII_HANDLE handle, EFI_STRING_ID id);

void FreeGlyphWidthCache();
