// Pictures of the screen as files: 32-bit BMP, bottom row first, named after the moment they were saved.
#pragma once

#include "gfx/bitmap.h"
#include "platform/efi/storage.h"

// Writes the whole file from position 0. EFI_OUT_OF_RESOURCES without memory or a picture; EFI_UNSUPPORTED unless the
// file system took every byte.
[[nodiscard]] EFI_STATUS WriteBmpFile(EFI_FILE_PROTOCOL& file, const gfx::Bitmap& picture);

// "fs1:\240305140709.BMP" on the volume named "fs1:\" at 2024-03-05 14:07:09.
PoolPtr<CHAR16> ScreenshotFileName(const CHAR16* volume, const EFI_TIME& time);
