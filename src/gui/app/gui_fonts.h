// The fonts that the board's firmware volumes supply.
#pragma once

#include "gfx/font/font.h"
#include "platform/efi/base.h"

// Latin, Greek and Cyrillic; Chinese and Korean; Japanese.
inline constexpr EFI_GUID kGuiFontFiles[] = {
    "10131007-9EDD-469F-A07A-6D875C1FF85F"_guid,
    "5C617E2E-B148-41C2-A6BA-886BC6A09420"_guid,
    "F1D5B606-ABF8-4DD1-93F3-165EFB07C8A1"_guid,
};
inline constexpr const EFI_GUID& kJapaneseFontFile = kGuiFontFiles[2];

// Loads those of the three font files that are there. The first is the main face; each is a fallback for all others.
// Chinese and Japanese share most characters but draw them differently: in Japanese, the Japanese font comes first.
void LoadGuiFonts();
void ReleaseGuiFonts();

// The font from that file; else the main face; without any font file, the built-in one. The fallbacks follow the
// language on screen from here.
gfx::TypefaceId FindGuiTypeface(const EFI_GUID* file = nullptr);
