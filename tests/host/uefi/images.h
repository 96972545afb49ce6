// LoadImage and StartImage, for images whose code is a function of the test.
#pragma once

#include <functional>

#include "platform/efi/image.h"
#include "tests/host/uefi/device_path.h"

namespace host {

// One that stands for an operating system calls Stop() instead of returning.
using ImageMain = std::function<EFI_STATUS(EFI_HANDLE image)>;

// The content of an executable file, to put on a drive, in a firmware volume or in a buffer. Other content does not
// load.
Bytes ImageFile(ImageMain main);
// Makes exactly this path load, whatever devices there are.
void AddImage(const DevicePath& path, ImageMain main);

// The paths given to LoadImage so far, whether they loaded or not.
const std::vector<DevicePath>& ImageLoadAttempts();
// Loaded and neither unloaded nor ended. An image stays after its start only if it sets ImageCodeType to a driver's.
size_t LoadedImageCount();

// The Loaded Image protocol on gImageHandle.
EFI_LOADED_IMAGE_PROTOCOL& ProgramImage();

}  // namespace host
