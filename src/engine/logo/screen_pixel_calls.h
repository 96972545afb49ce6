// The text boxes call up into the logo code through this header only: a box saves the pixels under it, and puts them
// back, at the video mode that the logo code keeps.
#pragma once

#include "engine/logo/pixel_image.h"
#include "platform/partners/post_manager.h"

// 0 x 0 without a display.
PixelSize GetGopResolution();
// Has no pixels when the area is empty or cannot be read.
PixelImage CaptureScreen(PixelRect area);
// Draws as much of the image as lies on the screen.
void PlaceImage(const PixelImage& image, Placement placement, INTN x, INTN y);
