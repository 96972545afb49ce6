// The logo screen. Both functions are handlers of HOOK_DRAW_POST_LOGO.
#pragma once

#include "platform/efi/base.h"

inline constexpr EFI_GUID kMainLogoFile = "7BB28B99-61BB-11D5-9A5D-0090273FC14D"_guid;
inline constexpr EFI_GUID kUhdLogoFile = "88EAB212-C64F-4DE0-B83C-0DBE614EEACC"_guid;
inline constexpr EFI_GUID kTextScreenLogoFile = "63819805-67BB-46EF-AA8D-1524A19A01E4"_guid;

// The prompt stands this many pixels above the bottom edge.
inline constexpr INTN kPostPromptMargin = 60;

// On such a screen the console's font is too small to read, so the prompt is a picture.
bool IsUhdScreen();

// The logo, other drivers' badges, and the prompt as text.
void DrawDefaultPostLogo();
// The prompt as a picture.
void DrawUhdPostLogo();
