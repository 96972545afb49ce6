// The graphics side of POST: logos, the video mode, and the boot logo table that hands the logo to the operating
// system. Without a display, nothing is drawn.
#pragma once

#include "engine/logo/pixel_image.h"
#include "engine/logo/screen_pixel_calls.h"
#include "platform/bytes.h"
#include "platform/partners/post_manager.h"

// Logos

// True: logos drawn while collecting are scaled to 40 % of the screen. False: a large logo may change the video mode.
inline constinit bool LogoFit = true;
// The resolution at which the last logo was drawn; 0 x 0 when none was.
inline constinit PixelSize LastLogoScreenSize;

// While collecting, everything placed is added to one rectangle. Starting empties it; stopping keeps it.
void StartLogoCollection();
void StopLogoCollection();
PixelRect GetCollectedLogoRect();

// Decodes a BMP or JPEG and places it. `size` receives the image's own size.
// An image that is too large for the screen is left out, and that is no error.
EFI_STATUS DrawLogoImage(ByteView image, Placement placement, INTN x, INTN y, bool allowModeChange,
                         PixelSize* size = nullptr);
// Fills `destination`, whatever its size.
void BilinearScale(const PixelImage& source, PixelImage& destination);
// The first row of the text, in the firmware's own font.
EFI_STATUS TextToBitmap(const CHAR16* text, BltPixel foreground, BltPixel background, PixelImage& bitmap);

// The video mode

EFI_STATUS SetNearestGopMode(PixelSize size);
// The panel's own resolution when the logo is to fit the screen; 1024 x 768 when the panel names none.
void SetGopModeFromEdid();

// Has no pixels unless the logo screen was up.
using SavedGopScreen = PixelImage;
SavedGopScreen SaveGopScreen();
// Puts the logo screen back, or redraws the text screen.
void RestoreGopScreen(SavedGopScreen saved);

// The boot logo table

// The collected rectangle as a BMP file; null when it cannot be captured.
PoolPtr<uint8_t> ScreenRegionToBmp();
void InstallBgrt(PoolPtr<uint8_t> bmp, UINTN x, UINTN y);
// Tells the operating system that the logo is no longer on the screen.
void InvalidateBootLogo();
void RemoveBgrt();

struct BootLogoTable {
  void* table = nullptr;  // null while none is installed
  UINTN key = 0;
};
BootLogoTable GetBootLogoTable();

// The POST progress bar

struct ProgressBarRecord {
  PixelRect bounds;
  BltPixel background{0x00, 0x00, 0x00, 0};
  BltPixel frame{0xC0, 0xC0, 0xC0, 0};
  BltPixel fill{0xC0, 0xC0, 0xC0, 0};
  UINTN step = 0;
  UINTN position = 0;
  bool visible = false;
  bool started = false;
};
inline constinit ProgressBarRecord PostProgressBar;

// Moves the bar on by a step, and draws it while the logo screen is up.
void DrawProgressBar();
