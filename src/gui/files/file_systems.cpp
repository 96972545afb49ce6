#include "gui/files/file_systems.h"

#include <algorithm>

#include "lib/device_path.h"
#include "lib/format.h"
#include "lib/text.h"
#include "platform/protocol.h"

namespace {

constexpr size_t kNameLength = 100;
constexpr UINTN kFileInfoSize = 288;
// Room past a record for the rest of a half character and a terminator, which a driver may leave out.
constexpr UINTN kNameEndRoom = 2 * sizeof(CHAR16);
constexpr unsigned kMebibyteShift = 20;

using NameBuffer = std::array<CHAR16, kNameLength>;

bool IsUsbVolume(EFI_HANDLE volume) {
  bool usb = false;
  for (const DevicePath& node : DevicePathNodes(HandleProtocol<EFI_DEVICE_PATH_PROTOCOL>(volume))) {
    if (node.Is(MEDIA_DEVICE_PATH, MEDIA_CDROM_DP)) return false;
    if (node.Type != MESSAGING_DEVICE_PATH) continue;
    if (node.SubType != MSG_USB_DP) break;
    usb = true;
  }
  return usb;
}

struct VolumeSize {
  bool opened = false;
  std::optional<uint64_t> mebibytes;  // nothing when the volume does not tell
};

VolumeSize SizeOfVolume(EFI_HANDLE volume) {
  const OpenFile root = OpenRootDirectory(volume);
  if (!root) return {};
  const PoolPtr<EFI_FILE_SYSTEM_INFO> info = ReadInfo<EFI_FILE_SYSTEM_INFO>(*root);
  return {true, info ? std::optional(info->VolumeSize >> kMebibyteShift) : std::nullopt};
}

// Every name of volume N: by volume, and by USB ordinal when it is a USB drive that opened.
bool NameVolume(FileSystemList& list, uint64_t number) {
  NameBuffer name{};
  FormatUnicode(name, u"fs%ld:\\", number);
  if (!list.names.Append(DuplicateString(name.data())) || !list.names.back()) return false;

  const VolumeSize size = SizeOfVolume(list.handles[number]);
  if (!size.opened) return list.sizedNames.Append(nullptr);
  NameBuffer sized = name;
  if (size.mebibytes) FormatUnicode(sized, u"fs%ld:\\ [%ld MB]", number, *size.mebibytes);
  if (!list.sizedNames.Append(DuplicateString(sized.data()))) return false;
  if (!list.usbFlags[number]) return true;

  const uint64_t ordinal = list.usbMap.size();
  NameBuffer usbSized = name;
  if (size.mebibytes) FormatUnicode(usbSized, u"fs%ld:\\ [%s %ld MB]", ordinal, u"USB", *size.mebibytes);
  return list.usbMap.Append(number) && list.usbNames.Append(DuplicateString(name.data())) &&
         list.usbSizedNames.Append(DuplicateString(usbSized.data()));
}

// Decimal digits after blanks. None read as 0, and more than 64 bits hold as kNoVolume.
uint64_t ParseVolumeNumber(const CHAR16* digits) {
  while (*digits == u' ' || *digits == u'\t') ++digits;
  uint64_t number = 0;
  for (; *digits >= u'0' && *digits <= u'9'; ++digits) {
    const unsigned digit = *digits - u'0';
    if (number > (UINT64_MAX - digit) / 10) return kNoVolume;
    number = number * 10 + digit;
  }
  return number;
}

bool Matches(const CHAR16* name, const CHAR16* filter) { return !filter || StrFind(name, filter); }

// One entry of a directory into `info`, which grows to fit it and holds kNameEndRoom more than `capacity`. Its name
// ends with the record, whatever the driver wrote. False at the end, on an error, and for a record too short to name.
bool ReadEntry(EFI_FILE_PROTOCOL& directory, PoolPtr<EFI_FILE_INFO>& info, UINTN& capacity) {
  for (;;) {
    UINTN size = capacity;
    const EFI_STATUS status = directory.Read(&directory, &size, info.get());
    if (status == EFI_BUFFER_TOO_SMALL || (!EFI_ERROR(status) && size > capacity)) {
      if (size <= capacity) return false;  // a driver that asks for no more room would be asked for ever
      void* larger = PoolReallocate(info.get(), capacity + kNameEndRoom, size + kNameEndRoom);
      if (!larger) return false;
      static_cast<void>(info.release());
      info.reset(static_cast<EFI_FILE_INFO*>(larger));
      capacity = size;
      continue;
    }
    if (EFI_ERROR(status) || size < offsetof(EFI_FILE_INFO, FileName)) return false;
    const size_t nameEnd = (size + 1) & ~size_t{1};  // the first whole character after the record
    std::fill_n(reinterpret_cast<uint8_t*>(info.get()) + nameEnd, sizeof(CHAR16), 0);
    return true;
  }
}

bool AppendEntry(DirectoryListing& listing, const EFI_FILE_INFO& info) {
  const bool isDirectory = info.Attribute & EFI_FILE_DIRECTORY;
  DirectoryEntry entry{DuplicateString(info.FileName), isDirectory, isDirectory ? 0 : info.FileSize,
                       info.ModificationTime};
  return entry.name && listing.entries.Append(std::move(entry));
}

}  // namespace

[[nodiscard]] EFI_STATUS InitFileSystemList() {
  IgnoreStatus(FreeFileSystemList(),
               "the pool takes back only its own blocks; there is nothing to do about one it refuses");
  if (BuildFileSystemList(*gFileSystems)) return EFI_SUCCESS;
  IgnoreStatus(
      FreeFileSystemList(),
      "the pool takes back only its own blocks; there is nothing to do about one it refuses");  // of a list that memory
                                                                                                // cut short
  return EFI_UNSUPPORTED;
}

[[nodiscard]] EFI_STATUS FreeFileSystemList() {
  *gFileSystems = FileSystemList();
  return EFI_SUCCESS;
}

bool BuildFileSystemList(FileSystemList& list) {
  const HandleList volumes = HandlesWith<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>();
  if (volumes.empty() || !list.handles.Assign({volumes.begin(), volumes.end()})) return false;
  if (!list.usbFlags.Resize(volumes.size())) return false;
  for (size_t number = 0; number < volumes.size(); ++number) list.usbFlags[number] = IsUsbVolume(volumes[number]);
  for (size_t number = 0; number < volumes.size(); ++number) {
    if (!NameVolume(list, number)) return false;
  }
  list.volumeCount = volumes.size();
  list.usbCount = list.usbMap.size();
  return true;
}

uint64_t GetVolumeNumberFromPath(const CHAR16* path) {
  const CHAR16* colon = path;
  while (colon && *colon && *colon != u':') ++colon;
  if (!colon || !*colon) return kNoVolume;
  PoolPtr<CHAR16> head = DuplicateString(std::u16string_view(path, colon - path));
  if (!head) return kNoVolume;
  TrimCharacter(head.get(), u'f');
  TrimCharacter(head.get(), u's');
  return ParseVolumeNumber(head.get());
}

OpenFile OpenFileByPath(const FileSystemList& list, const CHAR16* path, uint64_t mode) {
  const uint64_t number = GetVolumeNumberFromPath(path);
  if (number >= list.volumeCount) return nullptr;
  const CHAR16* inside = path;
  while (*inside && *inside != u'\\') ++inside;
  if (!*inside) return nullptr;
  const OpenFile root = OpenRootDirectory(list.handles[number]);
  OpenFile file = root ? OpenFileIn(*root, inside, mode) : nullptr;
  if (file && mode == EFI_FILE_MODE_READ && EFI_ERROR(file->SetPosition(file.get(), 0))) return nullptr;
  return file;
}

uint64_t ReadWholeFile(EFI_FILE_PROTOCOL& file, PoolPtr<uint8_t[]>& buffer) {
  if (EFI_ERROR(file.SetPosition(&file, 0))) return 0;
  const PoolPtr<EFI_FILE_INFO> info = ReadInfo<EFI_FILE_INFO>(file);
  if (!info) return 0;
  buffer = PoolArray<uint8_t>(info->FileSize);
  UINTN read = info->FileSize;
  if (!buffer || EFI_ERROR(file.Read(&file, &read, buffer.get()))) return 0;
  return read;
}

uint64_t WriteFileData(EFI_FILE_PROTOCOL& file, const void* buffer, uint64_t count) {
  if (!buffer || EFI_ERROR(file.SetPosition(&file, 0))) return 0;
  UINTN written = count;
  return EFI_ERROR(file.Write(&file, &written, buffer)) ? 0 : written;
}

std::optional<DirectoryListing> ReadDirectoryEntries(const FileSystemList& list, const CHAR16* directory,
                                                     const CHAR16* filter, const CHAR16* otherFilter) {
  const OpenFile folder = OpenFileByPath(list, directory, EFI_FILE_MODE_READ);
  UINTN capacity = kFileInfoSize;
  PoolPtr<EFI_FILE_INFO> info{static_cast<EFI_FILE_INFO*>(PoolAllocateZero(capacity + kNameEndRoom))};
  if (!folder || !info) return std::nullopt;
  DirectoryListing listing;
  while (ReadEntry(*folder, info, capacity)) {
    if (StrEqual(info->FileName, u".")) continue;
    const bool kept = (info->Attribute & EFI_FILE_DIRECTORY) || Matches(info->FileName, filter) ||
                      Matches(info->FileName, otherFilter);
    if (kept && !AppendEntry(listing, *info)) return std::nullopt;
  }
  return listing;
}

void TrimCharacter(CHAR16* text, CHAR16 character) {
  if (!text) return;
  size_t length = StrLength(text), start = 0;
  while (start < length && text[start] == character) ++start;
  while (length > start && text[length - 1] == character) --length;
  if (start) std::copy(text + start, text + length, text);
  text[length - start] = 0;
}

PoolPtr<CHAR16> DescribeDirectoryEntry(const DirectoryEntry& entry) {
  const EFI_TIME& time = entry.modified;
  CHAR16 stamp[24];
  FormatUnicode(stamp, u"%02d/%02d/%d %02d:%02d", time.Month, time.Day, time.Year, time.Hour, time.Minute);
  if (entry.isDirectory) return FormatUnicodeAlloc(u"%s          %s        %s", stamp, u"<DIR>", entry.name.get());
  return FormatUnicodeAlloc(u"%s     %10d        %s", stamp, entry.size, entry.name.get());
}
