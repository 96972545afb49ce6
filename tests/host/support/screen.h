// Screen tests: a picture drawn in memory against a small reference in tests/host/references/.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gfx/bitmap.h"

// EXPECT_TRUE(MatchesReference(bitmap, "buttons")). A picture that differs is kept as build/failed-pictures/<name>.png.
// `make references` makes every picture the new reference: look at those that changed before you commit them.
testing::AssertionResult MatchesReference(const gfx::Bitmap& picture, const std::string& name);

// Says where the first difference is. A channel may be off by `tolerance`.
testing::AssertionResult SamePixels(const gfx::Bitmap& actual, const gfx::Bitmap& expected, int tolerance = 0);

// As a PNG file, making its folders.
void SavePicture(const gfx::Bitmap& picture, const std::filesystem::path& path);

gfx::Bitmap FilledBitmap(int width, int height, gfx::Color color = gfx::kTransparent);
gfx::Bitmap Crop(const gfx::Bitmap& picture, const gfx::IntRect& area);
// The box around the pixels that are not `background`.
gfx::IntRect InkBounds(const gfx::Bitmap& picture, gfx::Pixel background = gfx::kTransparent);
