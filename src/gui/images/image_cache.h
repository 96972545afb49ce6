#pragma once

#include "gfx/bitmap.h"
#include "platform/bytes.h"
#include "platform/hash_table.h"
#include "platform/partners/image_set.h"

// Decodes each picture once and keeps it for good. What cannot be loaded is answered with the placeholder, the picture
// "file://invalid.png", which is null where no volume has that file; the next request tries again.
class CImageCache {
 public:
  static CImageCache& GetInstance();

  // `name` is one that FileOpen understands.
  const gfx::Bitmap* GetByUrl(const char* name);
  // Picture `index` of the image set `guid`; pictures are told apart by their index alone. When the index's low 16 bits
  // are 0, the raw section of the firmware file `guid`.
  const gfx::Bitmap* GetByFileGuid(const EFI_GUID& guid, uint32_t index);
  // A bitmap filled with as many of the 32-bit `pixels` as there are. It destroys the one put under `key` before,
  // unless the answer is the placeholder.
  const gfx::Bitmap* PutPixels(ByteView pixels, int width, int height, const EFI_GUID& key);

 private:
  using Table = HashTable<gfx::Bitmap>;

  // Each answers null on failure.
  static std::unique_ptr<gfx::Bitmap> LoadUrl(const char* name);
  static std::unique_ptr<gfx::Bitmap> LoadFvFile(const EFI_GUID& guid);
  static std::unique_ptr<gfx::Bitmap> LoadFromProtocol(const EFI_GUID& guid, uint32_t id);

  template <class Load>
  const gfx::Bitmap* FindOrLoad(Table& table, ByteView key, Load load);

  bool started_ = false;
  const gfx::Bitmap* placeholder_ = nullptr;
  Table byName_;
  Table byGuid_;
  Table byIndex_;
};
