#include "tests/host/support/screen.h"

#include <png.h>

#include <filesystem>
#include <vector>

#include "tests/host/support/project_files.h"

namespace {

const std::filesystem::path kReferences = SourcePath("tests/host/references");
const std::filesystem::path kFailedPictures = BuildPath("failed-pictures");

// Another release of a library may round an edge differently.
constexpr int kReferenceTolerance = 2;

}  // namespace

void SavePicture(const gfx::Bitmap& picture, const std::filesystem::path& path) {
  std::vector<gfx::Color> colors;
  for (const gfx::Pixel pixel : picture.Pixels()) colors.push_back(gfx::Unpremultiply(pixel));
  png_image image{.version = PNG_IMAGE_VERSION, .format = PNG_FORMAT_BGRA};
  image.width = picture.Width();
  image.height = picture.Height();
  std::filesystem::create_directories(path.parent_path());
  EXPECT_TRUE(png_image_write_to_file(&image, path.c_str(), false, colors.data(), 0, nullptr)) << image.message;
}

namespace {

// Not by the program's own decoder, whose faults must not hide in both pictures.
gfx::Bitmap LoadPng(const std::filesystem::path& path) {
  png_image image{.version = PNG_IMAGE_VERSION};
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_BGRA;
  gfx::Bitmap picture = FilledBitmap(image.width, image.height);
  if (!png_image_finish_read(&image, nullptr, picture.Pixels().data(), 0, nullptr)) return {};
  picture.PremultiplyColors();
  return picture;
}

bool AreNear(gfx::Pixel a, gfx::Pixel b, int tolerance) {
  for (const auto channel : {gfx::AlphaOf, gfx::RedOf, gfx::GreenOf, gfx::BlueOf})
    if (std::abs(channel(a) - channel(b)) > tolerance) return false;
  return true;
}

}  // namespace

testing::AssertionResult MatchesReference(const gfx::Bitmap& picture, const std::string& name) {
  const std::string file = name + ".png";
  testing::AssertionResult result = SamePixels(picture, LoadPng(kReferences / file), kReferenceTolerance);
  if (result) return result;
  if (getenv("KOVA_RENEW_REFERENCES")) {
    SavePicture(picture, kReferences / file);
    return testing::AssertionSuccess();
  }
  SavePicture(picture, kFailedPictures / file);
  return result << "; compare " << kFailedPictures / file << " with " << kReferences / file;
}

testing::AssertionResult SamePixels(const gfx::Bitmap& actual, const gfx::Bitmap& expected, int tolerance) {
  if (actual.Bounds() != expected.Bounds()) {
    return testing::AssertionFailure() << "the picture is " << actual.Width() << "x" << actual.Height() << ", not "
                                       << expected.Width() << "x" << expected.Height();
  }
  for (int y = 0; y < actual.Height(); ++y) {
    if (memcmp(actual.Row(y), expected.Row(y), actual.Width() * sizeof(gfx::Pixel)) == 0) continue;
    for (int x = 0; x < actual.Width(); ++x) {
      if (AreNear(actual.At(x, y), expected.At(x, y), tolerance)) continue;
      return testing::AssertionFailure(testing::Message() << "pixel (" << x << ", " << y << ") is " << std::hex
                                                          << actual.At(x, y) << ", not " << expected.At(x, y));
    }
  }
  return testing::AssertionSuccess();
}

gfx::Bitmap FilledBitmap(int width, int height, gfx::Color color) {
  gfx::Bitmap bitmap;
  EXPECT_TRUE(bitmap.Allocate(width, height));
  bitmap.Erase(color);
  return bitmap;
}

gfx::Bitmap Crop(const gfx::Bitmap& picture, const gfx::IntRect& area) {
  gfx::Bitmap part = FilledBitmap(area.Width(), area.Height());
  for (int y = 0; y < part.Height(); ++y) std::copy_n(picture.Row(area.top + y) + area.left, part.Width(), part.Row(y));
  return part;
}

gfx::IntRect InkBounds(const gfx::Bitmap& picture, gfx::Pixel background) {
  gfx::IntRect ink;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      if (picture.At(x, y) != background) ink = ink.Union(gfx::IntRect::At(x, y, 1, 1));
  return ink;
}
