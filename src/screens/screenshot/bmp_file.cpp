#include "screens/screenshot/bmp_file.h"

#include <array>
#include <cstring>

#include "gui/files/file_systems.h"
#include "lib/format.h"
#include "lib/text.h"

namespace {

#pragma pack(push, 1)
struct BmpHeader {
  std::array<char, 2> signature = {'B', 'M'};
  uint32_t fileSize = 0;
  uint32_t reserved = 0;
  uint32_t pixelOffset = sizeof(BmpHeader);
  uint32_t infoSize = 40;
  int32_t width = 0;
  int32_t height = 0;  // positive: the bottom row comes first
  uint16_t planes = 1;
  uint16_t bitsPerPixel = 32;
  uint32_t compression = 0;
  uint32_t imageSize = 0;
  std::array<uint8_t, 16> resolutionAndPalette = {};
};
#pragma pack(pop)
static_assert(sizeof(BmpHeader) == 54 && offsetof(BmpHeader, infoSize) == 14 && offsetof(BmpHeader, imageSize) == 34);

constexpr size_t kFileNameLength = 100;
constexpr int kCentury = 100;

}  // namespace

// The screen's pixels are blue, green, red and alpha in memory, as the file keeps them.
[[nodiscard]] EFI_STATUS WriteBmpFile(EFI_FILE_PROTOCOL& file, const gfx::Bitmap& picture) {
  if (picture.IsEmpty()) return EFI_OUT_OF_RESOURCES;
  const size_t rowSize = picture.Width() * sizeof(gfx::Pixel);
  const size_t imageSize = rowSize * picture.Height();
  const size_t fileSize = sizeof(BmpHeader) + imageSize;
  const PoolPtr<uint8_t[]> bytes = PoolArray<uint8_t>(fileSize);
  if (!bytes) return EFI_OUT_OF_RESOURCES;

  BmpHeader header;
  header.fileSize = fileSize;
  header.width = picture.Width();
  header.height = picture.Height();
  header.imageSize = imageSize;
  memcpy(bytes.get(), &header, sizeof(header));
  uint8_t* row = bytes.get() + sizeof(header);
  for (int y = picture.Height() - 1; y >= 0; --y, row += rowSize) memcpy(row, picture.Row(y), rowSize);

  return WriteFileData(file, bytes.get(), fileSize) == fileSize ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

PoolPtr<CHAR16> ScreenshotFileName(const CHAR16* volume, const EFI_TIME& time) {
  std::array<CHAR16, kFileNameLength> name{};
  FormatUnicode(name, u"%s%02d%02d%02d%02d%02d%02d.BMP", volume, time.Year % kCentury, time.Month, time.Day, time.Hour,
                time.Minute, time.Second);
  return DuplicateString(name.data());
}
