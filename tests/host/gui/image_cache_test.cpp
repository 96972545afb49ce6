/*
 * Checks the cache that turns pictures from drives, firmware files, an image protocol or raw
 * pixels into bitmaps. Lookups return plain pointers, and the tests compare these to see whether a
 * bitmap was reused, replaced or stands in for a missing one. One picture of the fixture serves as
 * the content of nearly all sources, so a test differs from the next mainly in where it puts that
 * picture.
 */
#include "gui/images/image_cache.h"

#include "gfx/canvas.h"
#include "image_ids.h"
#include "platform/protocol.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/support/gui_assets.h"
#include "tests/host/support/project_files.h"
#include "tests/host/support/screen.h"
#include "tests/host/uefi/drive.h"

namespace {

using testing::ElementsAre;

constexpr EFI_GUID kFile = "0A1B2C3D-0001-4002-8003-00000000ABCD"_guid;
constexpr EFI_GUID kOtherFile = "11111111-0001-4002-8003-00000000ABCD"_guid;

class ImageCacheTest : public FirmwareTest {
 protected:
  static CImageCache& Cache() { return CImageCache::GetInstance(); }

  const host::Bytes picture = host::ReadHostFile(SourcePath("tests/fuzz/corpus/png_image/rgb.png"));
  host::Drive drive;
  host::FirmwareVolume volume;
};

TEST_F(ImageCacheTest, AMissingPictureGivesThePlaceholderUntilItTurnsUp) {
  // This file is the source of the placeholder. Without it a missing picture gives null, as the
  // next test expects.
  drive.AddFile(u"\\invalid.png", picture);
  const gfx::Bitmap* placeholder = Cache().GetByUrl("file://late.png");
  ASSERT_TRUE(placeholder);
  EXPECT_EQ(Cache().GetByFileGuid(kFile, 0), placeholder);
  EXPECT_EQ(Cache().GetByFileGuid(kFile, 7), placeholder);
  EXPECT_EQ(Cache().PutPixels({}, 2, 2, kFile), placeholder);

  drive.AddFile(u"\\late.png", picture);
  const gfx::Bitmap* late = Cache().GetByUrl("file://late.png");
  // A miss must not be remembered under its URL, or the file added since would never show.
  EXPECT_NE(late, placeholder);
  EXPECT_EQ(late->Width(), 5);
  // The same text at another address finds the same bitmap, so the key is the text and not the
  // pointer.
  EXPECT_EQ(Cache().GetByUrl(std::string("file://late.png").c_str()), late);
}

TEST_F(ImageCacheTest, LoadsAFirmwareFileOnceAndKeepsNothingOfABrokenOne) {
  volume.AddSection(kFile, EFI_SECTION_RAW, picture);
  // Only the first 50 bytes of the picture, so the section is found but cannot be decoded.
  volume.AddSection(kOtherFile, EFI_SECTION_RAW, {picture.begin(), picture.begin() + 50});
  const gfx::Bitmap* bitmap = Cache().GetByFileGuid(kFile, 0);
  ASSERT_TRUE(bitmap);

  const host::PoolMark mark;
  // 0x10000 has the same low 16 bits as 0 and finds the bitmap loaded above, without a new
  // allocation.
  EXPECT_EQ(Cache().GetByFileGuid(kFile, 0x10000), bitmap);
  EXPECT_EQ(Cache().GetByFileGuid(kOtherFile, 0), nullptr);
  EXPECT_EQ(mark.LiveBlocks(), 0u);
}

TEST_F(ImageCacheTest, AsksTheProtocolOnceForEachIndex) {
  std::vector<std::string> requests;
  const auto answer = [&](const std::string& request, const void** data, UINTN* size) {
    requests.push_back(request);
    *data = picture.data();
    *size = picture.size();
    return EFI_SUCCESS;
  };
  ImageSetProtocol store{};
  host::Implement(store.GetImage, [&](auto*, uint32_t id, const void** data, UINTN* size) {
    return answer(std::to_string(id), data, size);
  });
  host::Implement(store.GetSeriesImage,
                  [&](auto*, uint32_t, uint32_t kind, int32_t sub, const void** data, UINTN* size) {
                    return answer(std::to_string(kind) + "/" + std::to_string(sub), data, size);
                  });
  ASSERT_EQ(InstallProtocol(&store), EFI_SUCCESS);

  // Ids 2384 to 2444 are asked for as a series of kind 28, with a sub-index of id - 2385 up to
  // 2414 and of id - 2415 after that: 2400 gives 15 and 2444 gives 29. The ids on either side are
  // asked for directly. The second lookup uses another file GUID and adds no request, so only the
  // index counts here.
  for (const uint32_t id : {2383, 2384, 2400, 2414, 2415, 2444, 2445}) {
    const gfx::Bitmap* bitmap = Cache().GetByFileGuid(kFile, id);
    EXPECT_TRUE(bitmap);
    EXPECT_EQ(Cache().GetByFileGuid(kOtherFile, id), bitmap);
  }
  EXPECT_THAT(requests, ElementsAre("2383", "28/-1", "28/15", "28/29", "28/0", "28/29", "2445"));
}

TEST_F(ImageCacheTest, PutPixelsReplacesTheBitmapOfItsKey) {
  // A bitmap of 2 by 2 needs four pixels. With three the last one becomes 0, and with five the
  // extra one is dropped, so the corner at (1, 1) is 7.
  const gfx::Pixel few[] = {1, 2, 3}, many[] = {4, 5, 6, 7, 8};
  const gfx::Bitmap* first = Cache().PutPixels(BytesOf(few), 2, 2, kFile);
  EXPECT_EQ(std::vector(first->Pixels().begin(), first->Pixels().end()), (std::vector<gfx::Pixel>{1, 2, 3, 0}));

  const gfx::Bitmap* second = Cache().PutPixels(BytesOf(many), 2, 2, kFile);
  // From here on only the address of the first bitmap is compared, as its key now belongs to the
  // second.
  EXPECT_NE(second, first);
  EXPECT_EQ(second->At(1, 1), 7u);
  EXPECT_EQ(Cache().GetByFileGuid(kFile, 0), second);
}

TEST_F(ImageCacheTest, AFailedAllocationIsNotRemembered) {
  drive.AddFile(u"\\a.png", picture);
  ForEachFailedAllocation([&] {
    // This call may fail and its result does not matter. What counts is that the next one, with
    // memory again, gets a picture and not a remembered failure.
    Cache().GetByUrl("file://a.png");
    host::FailAllocation(0);
    EXPECT_TRUE(Cache().GetByUrl("file://a.png"));
  });
}

TEST_F(ImageCacheTest, TheBoardServesItsPicturesWhileTheSetIsOpen) {
  AddGuiImageSet(volume);
  EXPECT_EQ(Cache().GetByFileGuid(kGuiImageSetGuid, kImagePointer), nullptr);

  OpenGuiImageSet();
  // Opened twice, the set survives the first close and still serves both pointers. The second
  // close ends it, and a third finds nothing to close.
  OpenGuiImageSet();
  ImageSetProtocol& store = *LocateProtocol<ImageSetProtocol>();
  EXPECT_EQ(store.CloseSet(&kGuiImageSetGuid), EFI_SUCCESS);
  const gfx::Bitmap* arrow = Cache().GetByFileGuid(kGuiImageSetGuid, 0xA00);
  const gfx::Bitmap* hand = Cache().GetByFileGuid(kGuiImageSetGuid, 0xA01);
  EXPECT_EQ(Cache().GetByFileGuid(kGuiImageSetGuid, 0xFFFF), nullptr);
  EXPECT_EQ(store.CloseSet(&kGuiImageSetGuid), EFI_SUCCESS);
  EXPECT_EQ(store.CloseSet(&kGuiImageSetGuid), EFI_NOT_STARTED);

  // Both bitmaps are drawn after the set has been closed, so the cache must keep them
  // independently of it.
  ASSERT_TRUE(arrow && hand);
  // The sheet has room for two pictures of 32 by 32 side by side, on an opaque grey that lets both
  // dark and light edges show.
  gfx::Bitmap sheet = FilledBitmap(64, 32, 0xFF808080);
  gfx::Canvas(sheet).DrawBitmap(*arrow, 0, 0);
  gfx::Canvas(sheet).DrawBitmap(*hand, 32, 0);
  EXPECT_TRUE(MatchesReference(sheet, "pointers"));
}

}  // namespace
