// A set is the raw section of the firmware file with the set's GUID, as tools/kova/pictures.py writes it.
#include "lib/firmware_file.h"
#include "platform/global.h"
#include "platform/partners/image_set.h"
#include "platform/protocol.h"
#include "virtual-board/stand_ins.h"

namespace vboard {
namespace {

struct DirectoryEntry {
  uint32_t id;
  uint32_t offset;
  uint32_t size;
};
// Entries are read straight from the section's bytes, so padding here would shift each one after
// the first.
static_assert(sizeof(DirectoryEntry) == 12);

struct ImageSet {
  EFI_GUID guid{};
  FirmwareSection content;
  unsigned openings = 0;

  // The count is checked too, because a failed OpenSet leaves the GUID it looked for behind with
  // no openings.
  bool Is(const EFI_GUID* set) const { return openings > 0 && set && *set == guid; }
};

constinit Global<ImageSet> gOpen;

EFIAPI EFI_STATUS OpenSet(const EFI_GUID* set) {
  if (!set) return EFI_INVALID_PARAMETER;
  // Only the first opening reads the section. Later ones of the same set just raise the count, and
  // a second set is refused until CloseSet has brought it back to zero.
  if (gOpen->openings == 0) *gOpen = {*set, ReadFvRawSection(*set)};
  if (!gOpen->content) return EFI_NOT_FOUND;
  if (*set != gOpen->guid) return EFI_ACCESS_DENIED;
  ++gOpen->openings;
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS CloseSet(const EFI_GUID* set) {
  if (!gOpen->Is(set)) return EFI_NOT_STARTED;
  if (--gOpen->openings == 0) *gOpen = {};
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS GetImage(const EFI_GUID* set, uint32_t id, const void** data, UINTN* size) {
  if (!data || !size) return EFI_INVALID_PARAMETER;
  if (!gOpen->Is(set)) return EFI_NOT_STARTED;
  const ByteView content = gOpen->content.Bytes();
  ByteReader directory(content);
  // A count comes first, then that many entries, so two images take 4 + 2 * 12 = 28 bytes of
  // directory. Offsets run from the start of the section, and the caller gets a pointer into it,
  // not a copy.
  for (uint32_t left = directory.Read<uint32_t>(); left > 0; --left) {
    const auto entry = directory.Read<DirectoryEntry>();
    // Checked before the id, so a bad entry ahead of the wanted one fails the lookup as well.
    if (directory.Failed() || !FitsIn(entry.offset, entry.size, content.size())) return EFI_VOLUME_CORRUPTED;
    if (entry.id != id) continue;
    *data = content.data() + entry.offset;
    *size = entry.size;
    return EFI_SUCCESS;
  }
  return EFI_NOT_FOUND;
}

// Here every member of a series is a picture with an id of its own.
EFIAPI EFI_STATUS GetSeriesImage(const EFI_GUID* set, uint32_t id, uint32_t, int32_t, const void** data, UINTN* size) {
  return GetImage(set, id, data, size);
}

constinit ImageSetProtocol gProtocol{
    .GetSeriesImage = GetSeriesImage, .OpenSet = OpenSet, .GetImage = GetImage, .CloseSet = CloseSet};

}  // namespace

[[nodiscard]] EFI_STATUS InstallImageStore() { return InstallProtocol(&gProtocol); }

}  // namespace vboard
