// The file work of the profile page that needs no screen: names, paths, and the readable text of the settings.
#pragma once

#include <string_view>

#include "gui/files/file_systems.h"
#include "platform/bytes.h"
#include "platform/efi/base.h"
#include "platform/efi/storage.h"
#include "platform/pool.h"
#include "platform/vector.h"

// Characters of the current path, the terminator not counted.
inline constexpr size_t kProfilePathLength = 349;
// Characters that the user may type for a file name; its buffer has room for one more.
inline constexpr size_t kProfileNameLength = 20;

// A name that stays inside the current folder: not empty, and without "\", "/" or ":".
bool IsProfileNameAllowed(std::u16string_view name);

// A terminated path that ends in "\", with room for kProfilePathLength characters.
using ProfilePath = CHAR16[kProfilePathLength + 1];

// "fs1:\A\B\" becomes "fs1:\A\"; the path of a volume alone stays as it is.
void CutLastFolder(ProfilePath& path);
// Appends "name\"; false, leaving the path as it was, when it would pass kProfilePathLength.
bool AppendFolder(ProfilePath& path, std::u16string_view name);
// The same, where the drive can then list the folder: its file system may take shorter paths than the page does.
bool EnterFolder(const FileSystemList& drives, ProfilePath& path, std::u16string_view name);

// The settings text: a byte-order mark, the time stamp line, then one line each, every line ended by CR LF. Without
// terminator; empty when there is no line, or no memory.
Vector<CHAR16> BuildSettingsTextBuffer(const EFI_TIME& now, std::span<const PoolPtr<CHAR16>> lines);

// Writes `data` as the whole file: a file that takes fewer bytes has failed, and a longer old file loses its tail.
bool ReplaceFileContents(EFI_FILE_PROTOCOL& file, ByteView data);
