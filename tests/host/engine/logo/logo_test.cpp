#include "engine/logo/logo.h"

#include <numeric>

#include "engine/logo/decoders.h"
#include "engine/passwords/passwords.h"
#include "platform/efi/acpi.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/uefi/display.h"
#include "textui/graphics_screen.h"

namespace {

using testing::ElementsAre;
using Area = host::Display::Rectangle;
using Resolution = host::Display::Resolution;

// Each pixel's blue and green are the low bytes of its x and y.
host::Bytes Bmp(uint32_t width, uint32_t height) {
  host::Bytes file = host::ToBytes(BmpHeader{.signature = BmpHeader::kSignature,
                                             .pixelOffset = sizeof(BmpHeader),
                                             .infoHeaderSize = BmpHeader::kInfoHeaderSize,
                                             .width = width,
                                             .height = height,
                                             .bitsPerPixel = 32});
  for (uint32_t y = height; y-- > 0;) {
    for (uint32_t x = 0; x < width; ++x) file.insert(file.end(), {uint8_t(x), uint8_t(y), 0xFF, 0});
  }
  return file;
}

class LogoTest : public FirmwareTest {
 protected:
  LogoTest() { LocateGraphicsOutput(); }

  std::vector<Area> Draw(const host::Bytes& file, Placement placement, INTN x = 0, INTN y = 0, bool change = false) {
    display.drawn.clear();
    EXPECT_EQ(DrawLogoImage(file, placement, x, y, change), EFI_SUCCESS);
    return display.drawn;
  }

  host::Display display{{{200, 100}, {300, 200}, {1024, 768}, {320, 180}, {640, 360}, {1920, 1200}}};
};

TEST_F(LogoTest, PlacesByCode) {
  const Area expected[] = {{3, 5},   {90, 5}, {177, 5}, {177, 45}, {177, 85},
                           {90, 85}, {3, 85}, {3, 45},  {90, 33},  {3, 5}};
  for (uint32_t code = 0; code < std::size(expected); ++code) {
    EXPECT_THAT(Draw(Bmp(20, 10), Placement{code}, 3, 5),
                ElementsAre(Area{expected[code].x, expected[code].y, 20, 10}));
  }
  EXPECT_THAT(Draw(Bmp(82, 10), Placement::Centre), ElementsAre(Area{59, 45, 82, 10}));
}

TEST_F(LogoTest, DrawsOnlyWhatLiesOnTheScreen) {
  const host::Bytes logo = Bmp(20, 10);
  EXPECT_THAT(Draw(logo, Placement::TopLeft, -15, -4), ElementsAre(Area{0, 0, 5, 6}));
  EXPECT_EQ(display.At(0, 0), 0xFF040Fu);
  EXPECT_THAT(Draw(logo, Placement::TopLeft, 190, 99), ElementsAre(Area{190, 99, 10, 1}));
  for (const INTN x : {INTN{-20}, INTN{200}, INT64_MIN, INT64_MAX}) {
    EXPECT_THAT(Draw(logo, Placement::TopLeft, x), ElementsAre());
    EXPECT_THAT(Draw(logo, Placement::TopRight, x), ElementsAre());
  }
}

TEST_F(LogoTest, ALargeLogoIsLeftOutFittedOrGivenAMode) {
  const host::Bytes logo = Bmp(300, 160);
  EXPECT_THAT(Draw(logo, Placement::TopCentre, 0, 0, true), ElementsAre());

  StartLogoCollection();
  EXPECT_THAT(Draw(logo, Placement::TopCentre), ElementsAre(Area{62, 18, 75, 40}));
  EXPECT_EQ(display.At(62 + 10, 18 + 5), 0xFF1428u);
  EXPECT_THAT(Draw(Bmp(300, 1), Placement::BottomLeft), ElementsAre(Area{0, 99, 80, 1}));
  EXPECT_EQ(GetCollectedLogoRect(), (PixelRect{0, 18, 137, 82}));

  LogoFit = false;
  Draw(logo, Placement::Centre, 0, 0, true);
  EXPECT_EQ(display.Size(), (Resolution{320, 180}));  // the later of two that are equally near
  EXPECT_EQ(LastLogoScreenSize, (PixelSize{320, 180}));
}

TEST_F(LogoTest, ScalingMixesNeighbours) {
  PixelImage source = PixelImage::Allocate({2, 1}), scaled = PixelImage::Allocate({4, 1});
  source.pixels[1] = {200, 100, 50};
  BilinearScale(source, scaled);
  EXPECT_THAT(std::vector(scaled.pixels.begin(), scaled.pixels.end()),
              ElementsAre(BltPixel{}, BltPixel{100, 50, 25}, source.pixels[1], source.pixels[1]));
}

TEST_F(LogoTest, ThePanelChoosesTheMode) {
  const auto modeAfter = [&](QuietBootMode logo) {
    host::StoreValue(kEngineSettingsName, kEngineSettingsGuid, EngineSettings{.quietBoot = logo});
    EXPECT_EQ(SetNearestGopMode({200, 100}), EFI_SUCCESS);
    SetGopModeFromEdid();
    return display.Size();
  };
  EXPECT_EQ(modeAfter(QuietBootMode::Off), (Resolution{1024, 768}));

  uint8_t block[128] = {};
  EFI_EDID_ACTIVE_PROTOCOL edid{sizeof block, block};
  display.Card().Install(&edid);
  const auto prefer = [&](unsigned width, unsigned height) {
    block[0x18] = 2, block[0x38] = width, block[0x3A] = width >> 8 << 4;
    block[0x3B] = height, block[0x3D] = height >> 8 << 4;
    return modeAfter(QuietBootMode::Fitted);
  };
  EXPECT_EQ(prefer(320, 180), (Resolution{320, 180}));
  // The mode that is set is not set again; the screen is cleared all the same.
  BltPixel white{0xFF, 0xFF, 0xFF};
  IgnoreStatus(display.Protocol()->Blt(display.Protocol(), &white, EfiBltVideoFill, 0, 0, 5, 5, 1, 1, 0), "checked");
  const size_t changes = display.modeChanges;
  SetGopModeFromEdid();
  EXPECT_EQ(display.modeChanges, changes);
  EXPECT_EQ(display.At(5, 5), 0u);
  EXPECT_EQ(prefer(3840, 2160), (Resolution{640, 360}));
  EXPECT_EQ(prefer(999, 333), (Resolution{1024, 768}));
  EXPECT_EQ(modeAfter(QuietBootMode::Centred), (Resolution{200, 100}));
  edid.SizeOfEdid = 127;
  EXPECT_EQ(prefer(320, 180), (Resolution{1024, 768}));
  display.Card().Unplug();
}

TEST_F(LogoTest, TheBootLogoTableStaysSound) {
  std::map<UINTN, EFI_ACPI_BGRT> tables;
  UINTN lastKey = 0;
  EFI_ACPI_TABLE_PROTOCOL acpi;
  host::Implement(acpi.InstallAcpiTable, [&](auto*, const void* table, UINTN size, UINTN* key) {
    const host::Bytes bytes = host::CopyBytes(table, size);
    EXPECT_EQ(std::accumulate(bytes.begin(), bytes.end(), 0) % 256, 0);
    tables[*key = ++lastKey] = ReadAt<EFI_ACPI_BGRT>(bytes, 0).value();
    return EFI_SUCCESS;
  });
  host::Implement(acpi.UninstallAcpiTable, [&](auto*, UINTN key) { return tables.erase(key) ? 0 : EFI_NOT_FOUND; });
  host::Install(&acpi);
  const host::PoolMark mark;

  LogoFit = false;
  StartLogoCollection();
  EXPECT_EQ(ScreenRegionToBmp(), nullptr);
  Draw(Bmp(7, 3), Placement::TopLeft, 10, 20);
  for (int twice = 0; twice < 2; ++twice) InstallBgrt(ScreenRegionToBmp(), 10, 20);
  ASSERT_EQ(tables.size(), 1u);
  const EFI_ACPI_BGRT table = tables[lastKey];
  EXPECT_EQ(table.Status, EFI_ACPI_BGRT::kDisplayed);
  EXPECT_EQ(table.ImageOffsetY, 20u);

  const auto* bmp = reinterpret_cast<const BmpHeader*>(table.ImageAddress);
  PixelImage captured;
  ASSERT_EQ(DecodeBmp(ViewBytes(bmp, bmp->fileSize), captured), EFI_SUCCESS);
  EXPECT_EQ(captured.size, (PixelSize{7, 3}));
  EXPECT_EQ(captured.Row(2)[6], (BltPixel{6, 2, 0xFF, 0xFF}));
  captured = {};

  for (int twice = 0; twice < 2; ++twice) InvalidateBootLogo();
  EXPECT_EQ(tables.at(lastKey).Status, 0);
  RemoveBgrt();
  EXPECT_TRUE(tables.empty());
  EXPECT_EQ(mark.LiveBlocks(), 0u);
}

TEST_F(LogoTest, TheLogoScreenComesBackInItsMode) {
  EXPECT_FALSE(SaveGopScreen());
  QuietBoot = true;
  Draw(Bmp(20, 10), Placement::Centre);
  const std::vector<uint32_t> before = display.Pixels();
  SavedGopScreen saved = SaveGopScreen();
  EXPECT_EQ(SetNearestGopMode({1024, 768}), EFI_SUCCESS);
  RestoreGopScreen(std::move(saved));
  EXPECT_EQ(display.Pixels(), before);
}

TEST_F(LogoTest, TheProgressBarFillsUpToItsWidth) {
  QuietBoot = true;
  PostProgressBar = {.bounds = {10, 10, 40, 8}, .step = 20};
  DrawProgressBar();
  EXPECT_THAT(display.drawn, ElementsAre());
  PostProgressBar.position = 0;
  PostProgressBar.visible = true;
  DrawProgressBar();
  EXPECT_THAT((std::array{display.At(29, 14), display.At(30, 14), display.At(48, 14)}),
              ElementsAre(0xC0C0C0, 0, 0xC0C0C0));
  DrawProgressBar();
  display.drawn.clear();
  DrawProgressBar();
  EXPECT_THAT(display.drawn, ElementsAre());
}

}  // namespace
