#include "update/profile_files.h"

#include "gui/files/file_systems.h"
#include "gui/files/open_file.h"
#include "lib/format.h"
#include "lib/text.h"

namespace {

constexpr CHAR16 kLineEnd[] = u"\r\n";
constexpr size_t kTimeStampCapacity = 32;

}  // namespace

bool IsProfileNameAllowed(std::u16string_view name) {
  return !name.empty() && name.find_first_of(u"\\/:") == std::u16string_view::npos;
}

void CutLastFolder(ProfilePath& path) {
  const std::u16string_view text(path);
  if (text.size() < 2) return;
  const size_t cut = text.rfind(u'\\', text.size() - 2);
  if (cut == std::u16string_view::npos) return;
  path[cut + 1] = 0;
}

bool AppendFolder(ProfilePath& path, std::u16string_view name) {
  const size_t length = StrLength(path);
  if (length + name.size() + 1 > kProfilePathLength) return false;
  std::copy(name.begin(), name.end(), path + length);
  path[length + name.size()] = u'\\';
  path[length + name.size() + 1] = 0;
  return true;
}

bool EnterFolder(const FileSystemList& drives, ProfilePath& path, std::u16string_view name) {
  if (!AppendFolder(path, name)) return false;
  if (ReadDirectoryEntries(drives, path, u"", u"")) return true;
  CutLastFolder(path);
  return false;
}

Vector<CHAR16> BuildSettingsTextBuffer(const EFI_TIME& now, std::span<const PoolPtr<CHAR16>> lines) {
  if (lines.empty()) return {};
  CHAR16 stamp[kTimeStampCapacity];
  FormatUnicode(stamp, u"[%02d/%02d/%02d %02d:%02d:%02d]", now.Year, now.Month, now.Day, now.Hour, now.Minute,
                now.Second);
  Vector<CHAR16> text;
  const auto appendLine = [&text](const CHAR16* line) {
    return text.AppendAll({line, StrLength(line)}) && text.AppendAll({kLineEnd, 2});
  };
  if (!text.Append(u'\xFEFF') || !appendLine(stamp)) return {};
  for (const PoolPtr<CHAR16>& line : lines) {
    if (!appendLine(line ? line.get() : u"")) return {};
  }
  return text;
}

bool ReplaceFileContents(EFI_FILE_PROTOCOL& file, ByteView data) {
  if (data.empty() || WriteFileData(file, data.data(), data.size()) != data.size()) return false;
  const PoolPtr<EFI_FILE_INFO> info = ReadInfo<EFI_FILE_INFO>(file);
  if (!info) return false;
  if (info->FileSize == data.size()) return true;
  info->FileSize = data.size();
  return !EFI_ERROR(file.SetInfo(&file, &EFI_FILE_INFO::kGuid, info->Size, info.get()));
}
