// The board's fonts and pictures, as the build made them.
#pragma once

#include "tests/host/uefi/firmware_volume.h"

// "latin", "han" (Chinese and Korean) or "japanese".
host::Bytes ReadFontFile(const std::string& name);

// Puts the three font files into the volume.
void AddFontFiles(host::FirmwareVolume& volume);

// Puts the image set into the volume and installs the board's image protocol. Running the graphical setup opens the
// set; a test that goes straight to the elements calls OpenGuiImageSet.
void AddGuiImageSet(host::FirmwareVolume& volume);
void OpenGuiImageSet();
