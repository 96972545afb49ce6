// The graphics side of POST: logos, the video mode, and the boot logo table that hands the logo to the operating
// system.
#pragma once

#include "platform/bytes.h"
#include "platform/partners/post_manager.h"
#include "platform/pool.h"

struct PixelSize {
  UINTN width = 0;
  UINTN height = 0;
  bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
  UINTN x = 0;
  UINTN y = 0;
  UINTN width = 0;
  UINTN height = 0;
};

// True: logos drawn while collecting are scaled to 40 % of the screen. False: a large logo may change the video mode.
inline constinit bool LogoFit = true;
// The resolution at which the last logo was drawn; 0 x 0 when none was.
inline constinit PixelSize LastLogoScreenSize;

// While collecting, everything placed is added to one rectangle. Starting empties it; stopping keeps it.
void StartLogoCollection();
void StopLogoCollection();
PixelRect GetCollectedLogoRect();

// Decodes a BMP or JPEG and places it. `size` receives the image's own size.
EFI_STATUS DrawLogoImage(ByteView image, Placement placement, INTN x, INTN y, bool allowModeChange,
                         PixelSize* size = nullptr);

// 0 x 0 without a display.
PixelSize GetGopResolution();
EFI_STATUS SetNearestGopMode(PixelSize size);
void SetGopModeFromEdid();

struct SavedGopScreen {
  PoolPtr<EFI_GRAPHICS_OUTPUT_BLT_PIXEL> pixels;  // null unless the logo screen was up
  PixelSize size;
};
SavedGopScreen SaveGopScreen();
// Puts the logo screen back, or redraws the text screen.
void RestoreGopScreen(SavedGopScreen saved);

// The collected rectangle as a BMP file; null when it cannot be captured.
PoolPtr<uint8_t> ScreenRegionToBmp();
void InstallBgrt(PoolPtr<uint8_t> bmp, UINTN x, UINTN y);
// Tells the operating system that the logo is no longer on the screen.
void InvalidateBootLogo();
void RemoveBgrt();

// The POST progress bar.
struct ProgressBarRecord {
  PixelRect bounds;
  UINTN step = 0;
  UINTN position = 0;
  bool visible = false;
  bool started = false;
};
inline constinit ProgressBarRecord PostProgressBar;
