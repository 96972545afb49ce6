#include "gui/images/image_cache.h"

#include "gfx/codec/image_decoder.h"
#include "gui/files/file_stream.h"
#include "lib/firmware_file.h"
#include "platform/protocol.h"

namespace {

using OwnedBitmap = std::unique_ptr<gfx::Bitmap>;

// Pictures with these ids are asked for as members of a series.
struct Series {
  uint32_t firstId;
  uint32_t lastId;
  uint32_t idOfSubIndexZero;
};
constexpr Series kSeries[] = {{2384, 2414, 2385}, {2415, 2444, 2415}};
constexpr uint32_t kSeriesKind = 28;

constinit CImageCache gCache;

OwnedBitmap Decode(ByteView file) {
  OwnedBitmap bitmap{new gfx::Bitmap};
  if (!bitmap || !gfx::DecodeImage(file, *bitmap)) return nullptr;
  return bitmap;
}

[[nodiscard]] EFI_STATUS FetchImage(ImageSetProtocol& store, const EFI_GUID& set, uint32_t id, const void*& data,
                                    UINTN& size) {
  for (const Series& series : kSeries) {
    if (id >= series.firstId && id <= series.lastId)
      return store.GetSeriesImage(&set, id, kSeriesKind, id - series.idOfSubIndexZero, &data, &size);
  }
  return store.GetImage(&set, id, &data, &size);
}

}  // namespace

CImageCache& CImageCache::GetInstance() {
  if (!std::exchange(gCache.started_, true)) gCache.placeholder_ = LoadUrl("file://invalid.png").release();
  return gCache;
}

template <class Load>
const gfx::Bitmap* CImageCache::FindOrLoad(Table& table, ByteView key, Load load) {
  const gfx::Bitmap* bitmap = table.Find(key);
  if (!bitmap) bitmap = table.Put(key, load());
  return bitmap ? bitmap : placeholder_;
}

const gfx::Bitmap* CImageCache::GetByUrl(const char* name) {
  if (!name) return placeholder_;
  return FindOrLoad(byName_, ViewBytes(name, strlen(name)), [name] { return LoadUrl(name); });
}

const gfx::Bitmap* CImageCache::GetByFileGuid(const EFI_GUID& guid, uint32_t index) {
  if (static_cast<uint16_t>(index) == 0) return FindOrLoad(byGuid_, BytesOf(guid), [&] { return LoadFvFile(guid); });
  return FindOrLoad(byIndex_, BytesOf(index), [&] { return LoadFromProtocol(guid, index); });
}

const gfx::Bitmap* CImageCache::PutPixels(ByteView pixels, int width, int height, const EFI_GUID& key) {
  OwnedBitmap bitmap{pixels.data() && !pixels.empty() ? new gfx::Bitmap : nullptr};
  if (!bitmap || !bitmap->Allocate(width, height)) return placeholder_;
  memcpy(bitmap->Pixels().data(), pixels.data(), std::min(pixels.size(), bitmap->Pixels().size_bytes()));
  const gfx::Bitmap* stored = byGuid_.Put(BytesOf(key), std::move(bitmap));
  return stored ? stored : placeholder_;
}

OwnedBitmap CImageCache::LoadUrl(const char* name) {
  const Ref<gfx::Stream> stream = FileStream::Open(name);
  if (!stream) return nullptr;
  const size_t size = stream->Length();
  const PoolPtr<uint8_t[]> file = PoolArray<uint8_t>(size);
  return file && stream->Read({file.get(), size}) == size ? Decode({file.get(), size}) : nullptr;
}

OwnedBitmap CImageCache::LoadFvFile(const EFI_GUID& guid) { return Decode(ReadFvRawSection(guid).Bytes()); }

OwnedBitmap CImageCache::LoadFromProtocol(const EFI_GUID& guid, uint32_t id) {
  auto* store = LocateProtocol<ImageSetProtocol>();
  const void* data = nullptr;
  UINTN size = 0;
  if (!store || FetchImage(*store, guid, id, data, size) != EFI_SUCCESS || !data) return nullptr;
  return Decode(ViewBytes(data, size));
}
