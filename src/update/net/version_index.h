// The board's version index on the update server: entries of "<version>", "<release-date>" and "<path>" tags.
#pragma once

#include <string_view>

#include "platform/efi/base.h"
#include "platform/pool.h"

struct UpdateIndexRecord {
  CHAR16* romName;
  uint64_t version;
  uint8_t year;  // minus 2000
  uint8_t month;
  uint8_t day;
  CHAR16* romPath;
};

inline constexpr size_t kIndexEntryLimit = 20;

// Owns the entries read and their texts.
class VersionIndex {
 public:
  VersionIndex() = default;
  VersionIndex(const VersionIndex&) = delete;
  VersionIndex& operator=(const VersionIndex&) = delete;
  ~VersionIndex() { Clear(); }

  void Clear();

  UpdateIndexRecord entries[kIndexEntryLimit]{};
  uint8_t count = 0;
  // The complete entry with the highest version (the later one of equals); all zero when there is none.
  UpdateIndexRecord result{};
};

// EFI_NOT_FOUND when no entry names both a version and an image path; EFI_OUT_OF_RESOURCES when memory runs out.
[[nodiscard]] EFI_STATUS AnalyzeIdx(std::string_view text, VersionIndex& index);
