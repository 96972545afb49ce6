// Scaling and placing pictures on the logo screen.
#include "engine/logo/logo.h"

#include <algorithm>

#include "base/state.h"
#include "engine/logo/decoders.h"
#include "textui/graphics_screen.h"

namespace {

constexpr uint16_t kJpegSignature = 0xD8FF;

bool gCollecting = false;
PixelRect gCollected;

// A logo takes up to 40 % of each side of the screen, with its middle at the golden section of the height.
constexpr UINTN kGoldenSectionPerMille = 382;
UINTN LogoShare(UINTN screenSide) { return screenSide * 4 / 10; }
INTN LogoTop(UINTN screenHeight, UINTN height) {
  return static_cast<INTN>(screenHeight * kGoldenSectionPerMille / 1000 - height / 2);
}

bool IsLarger(PixelSize size, PixelSize room) { return size.width > room.width || size.height > room.height; }

PixelSize FitInLogoBox(PixelSize size, PixelSize screen) {
  const UINTN width = LogoShare(screen.width), height = LogoShare(screen.height);
  const PixelSize fitted = height * size.width >= width * size.height
                               ? PixelSize{width, width * size.height / size.width}
                               : PixelSize{height * size.width / size.height, height};
  return {std::max<UINTN>(fitted.width, 1), std::max<UINTN>(fitted.height, 1)};
}

struct Position {
  INTN x, y;
};

Position PositionFor(Placement placement, PixelSize size, PixelSize screen, INTN x, INTN y) {
  // The offsets come from other drivers, so the sums wrap instead of overflowing.
  const UINTN spareX = screen.width - size.width, spareY = screen.height - size.height;
  const INTN centre = static_cast<INTN>(spareX) / 2, middle = static_cast<INTN>(spareY) / 2;
  const INTN right = static_cast<INTN>(spareX - x), bottom = static_cast<INTN>(spareY - y);
  const bool small = !IsLarger(size, {LogoShare(screen.width), LogoShare(screen.height)});
  switch (placement) {
    case Placement::TopCentre: return {centre, y};
    case Placement::TopRight: return {right, y};
    case Placement::CentreRight: return {right, middle};
    case Placement::BottomRight: return {right, bottom};
    case Placement::BottomCentre: return {centre, bottom};
    case Placement::BottomLeft: return {x, bottom};
    case Placement::CentreLeft: return {x, middle};
    case Placement::Centre: return {centre, small ? LogoTop(screen.height, size.height) : middle};
    default: return {x, y};
  }
}

// What shows of a picture along one axis.
struct VisibleRun {
  UINTN source, destination, length;
};

VisibleRun Clip(INTN start, UINTN length, UINTN screenSide) {
  const UINTN source = start < 0 ? -static_cast<UINTN>(start) : 0, destination = std::max<INTN>(start, 0);
  if (source >= length || destination >= screenSide) return {};
  return {source, destination, std::min(length - source, screenSide - destination)};
}

void UnionDrawnLogoRect(PixelRect drawn) {
  const PixelRect old = gCollected.width ? gCollected : drawn;
  const UINTN left = std::min(old.x, drawn.x), top = std::min(old.y, drawn.y);
  gCollected = {left, top, std::max(old.x + old.width, drawn.x + drawn.width) - left,
                std::max(old.y + old.height, drawn.y + drawn.height) - top};
}

void PlaceFitted(const PixelImage& image, Placement placement, INTN x, INTN y, PixelSize screen) {
  PixelImage scaled = PixelImage::Allocate(FitInLogoBox(image.size, screen));
  if (scaled) BilinearScale(image, scaled);
  const PixelImage& shown = scaled ? scaled : image;
  PlaceImage(shown, placement, x, placement == Placement::TopCentre ? LogoTop(screen.height, shown.size.height) : y);
}

}  // namespace

void StartLogoCollection() {
  gCollecting = true;
  gCollected = {};
}

void StopLogoCollection() { gCollecting = false; }

PixelRect GetCollectedLogoRect() { return gCollected; }

[[nodiscard]] EFI_STATUS DrawLogoImage(ByteView file, Placement placement, INTN x, INTN y, bool allowModeChange,
                                       PixelSize* size) {
  if (size) *size = {};
  LocateGraphicsOutput();
  if (!EngineGraphicsOutput) return EFI_UNSUPPORTED;

  PixelImage image;
  const EFI_STATUS status =
      ReadAt<uint16_t>(file, 0) == kJpegSignature ? DecodeJpeg(file, image) : DecodeBmp(file, image);
  if (EFI_ERROR(status)) return status;
  if (size) *size = image.size;

  if (allowModeChange && !LogoFit && IsLarger(image.size, GetGopResolution()))
    IgnoreStatus(SetNearestGopMode(image.size), "the screen shows what it can");
  LastLogoScreenSize = GetGopResolution();

  if (gCollecting && LogoFit) {
    PlaceFitted(image, placement, x, y, LastLogoScreenSize);
  } else if (!IsLarger(image.size, LastLogoScreenSize)) {
    PlaceImage(image, placement, x, y);
  }
  return EFI_SUCCESS;
}

void PlaceImage(const PixelImage& image, Placement placement, INTN x, INTN y) {
  const PixelSize screen = GetGopResolution();
  const Position position = PositionFor(placement, image.size, screen, x, y);
  const VisibleRun across = Clip(position.x, image.size.width, screen.width);
  const VisibleRun down = Clip(position.y, image.size.height, screen.height);
  if (!across.length || !down.length) return;

  IgnoreStatus(EngineGraphicsOutput->Blt(EngineGraphicsOutput, image.pixels.data(), EfiBltBufferToVideo, across.source,
                                         down.source, across.destination, down.destination, across.length, down.length,
                                         image.size.width * sizeof(BltPixel)),
               "the screen shows what it can");
  if (gCollecting) UnionDrawnLogoRect({across.destination, down.destination, across.length, down.length});
}

void BilinearScale(const PixelImage& source, PixelImage& destination) {
  constexpr int kFractionBits = 8, kOne = 1 << kFractionBits;  // places count in fractions of a pixel
  struct Neighbours {
    UINTN first, second;
    int weight;
  };
  const auto around = [](UINTN place, UINTN side) {
    return Neighbours{place / kOne, std::min(place / kOne + 1, side - 1), static_cast<int>(place % kOne)};
  };
  // The weighted sum is never negative, so the division is a shift.
  const auto mix = [](int from, int to, int weight) { return from * kOne + (to - from) * weight; };
  const auto blend = [&](uint8_t topLeft, uint8_t topRight, uint8_t bottomLeft, uint8_t bottomRight, int across,
                         int down) {
    const int top = mix(topLeft, topRight, across), bottom = mix(bottomLeft, bottomRight, across);
    return static_cast<uint8_t>((top * kOne + (bottom - top) * down) >> (2 * kFractionBits));
  };
  const UINTN stepX = source.size.width * kOne / destination.size.width;
  const UINTN stepY = source.size.height * kOne / destination.size.height;

  for (UINTN j = 0; j < destination.size.height; ++j) {
    const Neighbours y = around(j * stepY, source.size.height);
    const BltPixel *upper = source.Row(y.first).data(), *lower = source.Row(y.second).data();
    BltPixel* row = destination.Row(j).data();
    for (UINTN i = 0; i < destination.size.width; ++i) {
      const Neighbours x = around(i * stepX, source.size.width);
      const BltPixel &a = upper[x.first], &b = upper[x.second], &c = lower[x.first], &d = lower[x.second];
      row[i].Blue = blend(a.Blue, b.Blue, c.Blue, d.Blue, x.weight, y.weight);
      row[i].Green = blend(a.Green, b.Green, c.Green, d.Green, x.weight, y.weight);
      row[i].Red = blend(a.Red, b.Red, c.Red, d.Red, x.weight, y.weight);
    }
  }
}
