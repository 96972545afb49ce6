#include "update/net/version_index.h"

#include <algorithm>

#include "lib/status_codes.h"

namespace {

constexpr std::string_view kVersionTag = "<version>";
constexpr std::string_view kDateTag = "<release-date>";
constexpr std::string_view kPathTag = "<path>";
constexpr unsigned kYearBase = 2000;

// The value after a tag: from past its blanks to the end of its line. A zero byte ends it too, since the texts made
// from it end there.
std::string_view ValueAfter(std::string_view text, size_t tagAt, std::string_view tag) {
  std::string_view value = text.substr(tagAt + tag.size());
  value = value.substr(0, value.find_first_of(std::string_view("\n\0", 2)));
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  return value;
}

// Digits up to the first other character.
uint64_t LeadingNumber(std::string_view text) {
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value;
}

void ParseReleaseDate(std::string_view value, UpdateIndexRecord& record) {
  const size_t firstSlash = value.find('/');
  if (firstSlash == std::string_view::npos) return;
  record.day = static_cast<uint8_t>(LeadingNumber(value));
  const size_t secondSlash = value.find('/', firstSlash + 1);
  if (secondSlash == std::string_view::npos) return;
  record.month = static_cast<uint8_t>(LeadingNumber(value.substr(firstSlash + 1)));
  record.year = static_cast<uint8_t>(LeadingNumber(value.substr(secondSlash + 1)) - kYearBase);
}

CHAR16* Widen(std::string_view text) {
  PoolPtr<CHAR16> wide = PoolString(text.size());
  if (!wide) return nullptr;
  std::transform(text.begin(), text.end(), wide.get(), [](char c) { return static_cast<CHAR16>(uint8_t(c)); });
  return wide.release();
}

// Splits a path at its last separator into the folder before it and the name after it (without the CR that ends its
// line), each widened. -1 when memory runs out.
int ExtractPathAndName(std::string_view path, char separator, CHAR16*& name, CHAR16*& folder) {
  const size_t last = path.rfind(separator);
  std::string_view file = path.substr(last + 1);
  if (!file.empty() && file.back() == '\r') file.remove_suffix(1);
  folder = Widen(path.substr(0, last));
  name = Widen(file);
  return folder && name ? 0 : -1;
}

// The path from its first separator ("\" when the line has one, else "/"). False without a separator, or when the
// path names no file.
bool GetPath(std::string_view value, UpdateIndexRecord& record, bool& outOfMemory) {
  const char separator = value.find('\\') != std::string_view::npos ? '\\' : '/';
  const size_t first = value.find(separator);
  if (first == std::string_view::npos) {
    StatusCodeDebugPrint(u"GetPath: can't find symbol\n");
    return false;
  }
  value.remove_prefix(first);
  const std::string_view file = value.substr(value.rfind(separator) + 1);
  if (file.empty() || file == "\r") return false;
  outOfMemory = ExtractPathAndName(value, separator, record.romName, record.romPath) != 0;
  return !outOfMemory;
}

}  // namespace

void VersionIndex::Clear() {
  for (UpdateIndexRecord& entry : entries) {
    IgnoreStatus(PoolFree(entry.romName),
                 "the pool takes back only its own blocks; there is nothing to do about one it refuses");
    IgnoreStatus(PoolFree(entry.romPath),
                 "the pool takes back only its own blocks; there is nothing to do about one it refuses");
    entry = {};
  }
  count = 0;
  result = {};
}

[[nodiscard]] EFI_STATUS AnalyzeIdx(std::string_view text, VersionIndex& index) {
  index.Clear();
  bool found = false;
  size_t from = 0;
  while (index.count < kIndexEntryLimit) {
    UpdateIndexRecord& record = index.entries[index.count];
    const size_t versionAt = text.find(kVersionTag, from);
    if (versionAt == std::string_view::npos) {
      StatusCodeDebugPrint(u"can't find <version>\n");
      break;
    }
    record.version = LeadingNumber(ValueAfter(text, versionAt, kVersionTag));
    const size_t dateAt = text.find(kDateTag, versionAt);
    if (dateAt == std::string_view::npos) {
      StatusCodeDebugPrint(u"can't find <release-date>\n");
      break;
    }
    ParseReleaseDate(ValueAfter(text, dateAt, kDateTag), record);
    const size_t pathAt = text.find(kPathTag, dateAt);
    if (pathAt == std::string_view::npos) {
      StatusCodeDebugPrint(u"can't find <path>\n");
      break;
    }
    bool outOfMemory = false;
    const bool complete = GetPath(ValueAfter(text, pathAt, kPathTag), record, outOfMemory);
    ++index.count;
    if (outOfMemory) return EFI_OUT_OF_RESOURCES;
    if (complete && (!found || record.version >= index.result.version)) {
      index.result = record;
      found = true;
    }
    from = pathAt + kPathTag.size();
  }
  if (index.count < kIndexEntryLimit) index.entries[index.count] = {};
  return found ? EFI_SUCCESS : EFI_NOT_FOUND;
}
