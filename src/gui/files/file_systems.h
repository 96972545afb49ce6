// The firmware's file-system volumes, numbered as the shell names them, and the few file services that the update
// utility, the profiles and the screenshots need. Nothing here keeps a file open between calls.
//
//   if (EFI_ERROR(InitFileSystemList()) || gFileSystems->usbCount == 0) ...
//   OpenFile file = OpenFileByPath(*gFileSystems, u"fs1:\\BIOS\\A.CAP", EFI_FILE_MODE_READ);
#pragma once

#include <optional>

#include "gui/files/open_file.h"
#include "platform/global.h"
#include "platform/vector.h"

// Volume N is the N-th handle that the firmware gives for the Simple File System protocol, and its path name is
// "fsN:\". A volume is a USB drive when a USB node comes before any other messaging node of its device path, and no
// CD-ROM node follows.
struct FileSystemList {
  uint64_t volumeCount = 0;
  uint64_t usbCount = 0;  // of the USB volumes, those that opened

  // By volume N.
  Vector<EFI_HANDLE> handles;
  Vector<bool> usbFlags;
  Vector<PoolPtr<CHAR16>> names;       // "fs1:\"
  Vector<PoolPtr<CHAR16>> sizedNames;  // "fs1:\ [62 MB]"; the plain name without a size, null when it did not open

  // By USB ordinal k, in volume order, for the USB volumes that opened. A choice k is the path of names[usbMap[k]].
  Vector<uint64_t> usbMap;
  Vector<PoolPtr<CHAR16>> usbNames;       // that of volume N
  Vector<PoolPtr<CHAR16>> usbSizedNames;  // "fs0:\ [USB 62 MB]", with k; the plain name of N without a size
};

// Empty until InitFileSystemList. Drives plugged in later are seen by the next one.
inline constinit Global<FileSystemList> gFileSystems;

// Makes the list afresh. EFI_UNSUPPORTED when there is no volume, or no memory for the list.
[[nodiscard]] EFI_STATUS InitFileSystemList();
// Empties it.
[[nodiscard]] EFI_STATUS FreeFileSystemList();
// Fills `list`, which must be empty. False when there is no volume, or no memory.
bool BuildFileSystemList(FileSystemList& list);

// Answered for a path that names no volume, or one too large to count.
inline constexpr uint64_t kNoVolume = UINT64_MAX;
// The N of "fsN:\...": the digits before the first ':', around which "f" and "s" are trimmed.
uint64_t GetVolumeNumberFromPath(const CHAR16* path);

// Opens "fsN:\folder\file" with an EFI_FILE_MODE_... combination; null when it cannot. A file opened to read only
// starts at position 0.
OpenFile OpenFileByPath(const FileSystemList& list, const CHAR16* path, uint64_t mode);

// The whole file from its start, into a new buffer that is the caller's even when the read fails. Gives the number of
// bytes read: 0 on any failure, and for an empty file.
uint64_t ReadWholeFile(EFI_FILE_PROTOCOL& file, PoolPtr<uint8_t[]>& buffer);

// Writes `count` bytes from position 0. Gives the number that the file system took, which may be fewer; 0 when it
// failed, and for a null buffer.
uint64_t WriteFileData(EFI_FILE_PROTOCOL& file, const void* buffer, uint64_t count);

// The name of the entry that leads one folder up.
inline constexpr CHAR16 kParentFolder[] = u"..";

struct DirectoryEntry {
  PoolPtr<CHAR16> name;
  bool isDirectory = false;
  uint64_t size = 0;  // 0 for a directory
  EFI_TIME modified{};
};

struct DirectoryListing {
  Vector<DirectoryEntry> entries;
};

// The folders of a directory, ".." among them but not ".", and the files whose names contain either filter, with case.
// An empty filter takes every file. Nothing when the directory cannot be opened or memory runs out.
std::optional<DirectoryListing> ReadDirectoryEntries(const FileSystemList& list, const CHAR16* directory,
                                                     const CHAR16* filter, const CHAR16* otherFilter);

// The line of a folder list: the time, "<DIR>" or the size, and the name.
PoolPtr<CHAR16> DescribeDirectoryEntry(const DirectoryEntry& entry);

// Its spaces pad it for a fixed-pitch font. A list in the body font puts the size's right edge and the name's start
// here, where the widest time and size fit.
inline constexpr int32_t kDirectoryEntrySizeEnd = 215;
inline constexpr int32_t kDirectoryEntryNameStart = 245;

// Removes every occurrence of `character` from the start and the end of `text`, in place.
void TrimCharacter(CHAR16* text, CHAR16 character);
