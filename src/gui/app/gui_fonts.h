// The fonts that the board's firmware volumes supply.
#pragma once

#include "gfx/font/font.h"
#include "platform/efi/base.h"

// Loads those of the three font files that are there. The first is the main face; each is a fallback for all others.
void LoadGuiFonts();
void ReleaseGuiFonts();

// The font from that file; else the main face; without any font file, the built-in one.
gfx::TypefaceId FindGuiTypeface(const EFI_GUID* file = nullptr);
