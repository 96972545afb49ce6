// Puts AGG, FreeType, libpng and zlib to work in real firmware: under timer interrupts, on broken input, short of
// memory.
#include "gfx/codec/image_decoder.h"
#include "gui/images/image_cache.h"
#include "gui/text/font_provider.h"
#include "image_ids.h"
#include "lib/firmware_file.h"
#include "platform/efi/graphics.h"
#include "platform/library_heap.h"
#include "platform/protocol.h"
#include "tests/host/gfx/scene.h"
#include "tests/vm/guest.h"

namespace {

constexpr EFI_GUID kHanFontFile = "5C617E2E-B148-41C2-A6BA-886BC6A09420"_guid;
constexpr EFI_GUID kTestPicturesFile = "7E57B1C7-0000-4000-8000-000000000001"_guid;  // a large one, then a small one
constexpr int kRounds = 20;

// Stands between the program and the pool, to count its blocks and refuse one.
class PoolWatch {
 public:
  explicit PoolWatch(int failing) {
    untilFailure_ = failing;
    liveBlocks_ = 0;
    services_ = *real_;
    services_.AllocatePool = Allocate;
    services_.FreePool = Free;
    gBS = &services_;
  }
  ~PoolWatch() { gBS = real_; }

  bool Refused() const { return untilFailure_ <= 0; }
  int LiveBlocks() const { return liveBlocks_; }

 private:
  static EFIAPI EFI_STATUS Allocate(EFI_MEMORY_TYPE type, UINTN size, void** block) {
    if (--untilFailure_ == 0) return EFI_OUT_OF_RESOURCES;
    ++liveBlocks_;
    return gST->BootServices->AllocatePool(type, size, block);
  }
  static EFIAPI EFI_STATUS Free(void* block) {
    --liveBlocks_;
    return gST->BootServices->FreePool(block);
  }

  static inline int untilFailure_, liveBlocks_;
  EFI_BOOT_SERVICES* real_ = gBS;
  EFI_BOOT_SERVICES services_;
};

uint32_t CheckSum(const gfx::Bitmap& bitmap) {
  uint32_t sum = 0;
  IgnoreStatus(gBS->CalculateCrc32(const_cast<gfx::Pixel*>(bitmap.Pixels().data()), bitmap.Pixels().size_bytes(), &sum),
               "the test judges what follows, not this status");
  return sum;
}

Ref<FontFace> FaceOf(ByteView file) {
  return CreateTypefaceFromStream(Ref<gfx::Stream>::Adopt(new gfx::MemoryStream(file)));
}

gfx::Bitmap DrawScene() {
  gfx::Bitmap bitmap;
  if (!bitmap.Allocate(gfx::scene::kWidth, gfx::scene::kHeight)) return bitmap;
  bitmap.Erase(gfx::scene::kPanel);
  gfx::Canvas canvas(bitmap);
  gfx::scene::Draw(canvas, gfx::scene::Checkers());
  gfx::PurgeCaches();
  return bitmap;
}

void RepeatUnderInterrupts(ByteView png) {
  for (int round = 0; round < kRounds; ++round) {
    gfx::Bitmap decoded;
    const bool sound = gfx::DecodeImage(png, decoded);
    Log(u"graphics: scene %08X, picture %08X", CheckSum(DrawScene()), sound ? CheckSum(decoded) : 0);
  }
}

void FeedBrokenFiles(MutableBytes png, MutableBytes font) {
  gfx::Bitmap bitmap;
  const bool cutPicture = gfx::DecodeImage(png.first(png.size() / 2), bitmap);
  png[png.size() / 2] ^= 0xFF;
  Log(u"graphics: cut picture %d, damaged picture %d", cutPicture, gfx::DecodeImage(png, bitmap));
  Log(u"graphics: cut font %d, picture as font %d", bool{FaceOf(font.first(200))}, bool{FaceOf(png)});

  for (size_t at = font.size() / 8; at < font.size() * 7 / 8; at += 7) font[at] ^= at;
  const Ref<FontFace> damaged = FaceOf(font);
  if (!damaged || !bitmap.Allocate(64, 64)) return;
  for (char32_t character = U'一'; character < U'龠'; character += 40)
    gfx::Canvas(bitmap).DrawGlyph(character, {10, 40}, {.font = {damaged->UniqueId(), 20}});
  Log(u"graphics: damaged glyphs survived");
}

void FailEachAllocation(ByteView png) {
  int leaks = 0, failing = 1;
  for (;; ++failing) {
    ReleaseLibraryHeap();  // what the libraries freed stays theirs until then, and the watch counts from a clean start
    const PoolWatch watch(failing);
    DrawScene();
    if (gfx::Bitmap bitmap; !gfx::DecodeImage(png, bitmap) && !watch.Refused()) return;
    ReleaseLibraryHeap();
    leaks += watch.LiveBlocks();
    if (!watch.Refused()) break;
  }
  Log(u"graphics: %d allocations refused, %d leaks", failing - 1, leaks);
}

void UseTheBoardsFiles(ByteView font) {
  const Ref<FontFace> face = FaceOf(font);
  IgnoreStatus(LocateProtocol<ImageSetProtocol>()->OpenSet(&kGuiImageSetGuid),
               "the test judges what follows, not this status");
  const gfx::Bitmap* pointer = CImageCache::GetInstance().GetByFileGuid(kGuiImageSetGuid, kImagePointer);
  Log(u"graphics: Han advance %d, pointer width %d", gfx::Font{.size = 20}.Advance(U'起'),
      pointer ? pointer->Width() : 0);
}

void Show(gfx::Bitmap bitmap) {
  auto* display = LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
  IgnoreStatus(display->Blt(display, reinterpret_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL*>(bitmap.Pixels().data()),
                            EfiBltBufferToVideo, 0, 0, 0, 0, bitmap.Width(), bitmap.Height(), 0),
               "the test judges what follows, not this status");
}

}  // namespace

EFI_STATUS GuestMain() {
  const FirmwareSection large = ReadFvRawSection(kTestPicturesFile), font = ReadFvRawSection(kHanFontFile);
  RepeatUnderInterrupts(large.Bytes());
  FailEachAllocation(ReadFvSection(kTestPicturesFile, EFI_SECTION_RAW, 1).Bytes());
  UseTheBoardsFiles(font.Bytes());
  FeedBrokenFiles(large.Bytes(), font.Bytes());
  Show(DrawScene());
  Log(u"graphics: done");
  for (;;) asm volatile("hlt");
}
