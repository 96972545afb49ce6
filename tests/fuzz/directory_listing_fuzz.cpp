// The input is what a file-system driver answers when a folder of a USB drive is read: records of file information,
// each after its 16-bit size. The update utility lists the folder and describes each entry.
#include <string.h>

#include "gui/files/file_systems.h"
#include "platform/bytes.h"
#include "tests/host/uefi/data.h"
#include "tests/host/uefi/firmware.h"
#include "tests/host/uefi/handles.h"
#include "tests/host/uefi/implement.h"
#include "tests/host/uefi/run.h"

namespace {

// One folder that is also its volume's root and every file opened in it.
struct Folder {
  EFI_SIMPLE_FILE_SYSTEM_PROTOCOL volume{};
  EFI_FILE_PROTOCOL file{};
  ByteView answers;  // what is left to read
  bool open = false;
};

Folder gFolder;

void Wire() {
  host::Implement(gFolder.volume.OpenVolume, [](auto*, EFI_FILE_PROTOCOL** root) {
    *root = &gFolder.file;
    return EFI_SUCCESS;
  });
  host::Implement(gFolder.file.Open,
                  [](EFI_FILE_PROTOCOL*, EFI_FILE_PROTOCOL** file, const CHAR16*, uint64_t mode, uint64_t) {
                    if (mode != EFI_FILE_MODE_READ) return EFI_WRITE_PROTECTED;
                    *file = &gFolder.file;
                    gFolder.open = true;
                    return EFI_SUCCESS;
                  });
  host::Implement(gFolder.file.Close, [](auto*) { return EFI_SUCCESS; });
  host::Implement(gFolder.file.SetPosition, [](auto*, uint64_t) { return EFI_SUCCESS; });
  host::Implement(gFolder.file.Read, [](EFI_FILE_PROTOCOL*, UINTN* size, void* buffer) {
    ByteView& left = gFolder.answers;
    if (!gFolder.open || left.size() < 2) {
      *size = 0;
      return EFI_SUCCESS;
    }
    const size_t length = std::min<size_t>(left[0] | left[1] << 8, left.size() - 2);
    if (*size < length) {
      *size = length;
      return EFI_BUFFER_TOO_SMALL;
    }
    if (length) memcpy(buffer, left.data() + 2, length);
    *size = length;
    left = left.subspan(2 + length);
    return EFI_SUCCESS;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static EFI_HANDLE volume = nullptr;
  if (!gBS || host::HandlesOf(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid).empty()) {  // a machine started afresh
    if (!gBS) host::PowerOn();
    Wire();
    volume = host::Install(&gFolder.volume);
  }
  const host::Bytes answers(data, data + size);  // exactly sized, so that a read past the end is caught
  gFolder.answers = answers;
  gFolder.open = false;
  FileSystemList list;
  if (!list.handles.Append(volume)) return 0;
  list.volumeCount = 1;
  const std::optional<DirectoryListing> listing = ReadDirectoryEntries(list, u"fs0:\\BIOS\\", u".cap", u".CAP");
  if (!listing) return 0;
  for (const DirectoryEntry& entry : listing->entries) {
    if (!entry.name) host::Fail("an entry without a name");
    DescribeDirectoryEntry(entry);
  }
  return 0;
}
