// The board's account of the firmware that runs, as the facts file of its own volume gives it: the same model,
// version and date that the image checker reads, so that POST, setup and the update utility name one firmware.
#include <algorithm>

#include "lib/firmware_file.h"
#include "platform/partners/platform_version.h"
#include "platform/protocol.h"
#include "virtual-board/firmware_facts.h"
#include "virtual-board/stand_ins.h"

namespace vboard {
namespace {

constexpr size_t kTextRoom = 64;
using Text = CHAR16[kTextRoom];

struct VersionTexts {
  Text model, version, build, date;
  Text setupVersion;  // "1.00.B1  .2026", or empty when the version does not have that shape
};
constinit VersionTexts gTexts{};

void Widen(Text& to, std::string_view from) {
  const size_t length = std::min(from.size(), kTextRoom - 1);
  std::copy_n(from.begin(), length, to);
  to[length] = 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One digit, a dot and two digits; a second part of at most four characters after its dot; a year of four digits
// somewhere in the date. Blanks fill the second part.
void FormSetupVersion(const FirmwareFacts& facts) {
  const std::string_view version = facts.version, date = facts.date;
  std::string_view build = facts.build;
  if (build.starts_with('.')) build.remove_prefix(1);
  size_t year = 0;
  while (year + 4 <= date.size() && !std::all_of(&date[year], &date[year] + 4, IsDigit)) ++year;
  if (version.size() != 4 || version[1] != '.' || build.size() > 4 || year + 4 > date.size()) return;
  char text[] = "X.YY.ZZZZ.YYYY";
  std::copy_n(version.begin(), 4, text);
  std::fill_n(text + 5, 4, ' ');
  std::copy(build.begin(), build.end(), text + 5);
  std::copy_n(&date[year], 4, text + 10);
  Widen(gTexts.setupVersion, text);
}

const CHAR16* EFIAPI GetVersionText(UINTN id) {
  switch (id) {
    case PlatformVersionProtocol::kSetupVersionId: return gTexts.setupVersion[0] ? gTexts.setupVersion : nullptr;
    case PlatformVersionProtocol::kModelId: return gTexts.model;
    case PlatformVersionProtocol::kVersionId: return gTexts.version;
    case PlatformVersionProtocol::kBuildId: return gTexts.build;
    case PlatformVersionProtocol::kDateId: return gTexts.date;
    default: return nullptr;
  }
}

constinit PlatformVersionProtocol gVersion{GetVersionText};

}  // namespace

[[nodiscard]] EFI_STATUS InstallFirmwareVersion() {
  const FirmwareSection section = ReadFvRawSection(kFirmwareFactsFile);
  if (!section) return EFI_NOT_FOUND;
  const std::optional<FirmwareFacts> facts = ParseFirmwareFacts(section.Bytes());
  if (!facts) return EFI_VOLUME_CORRUPTED;
  gTexts = {};
  Widen(gTexts.model, facts->model);
  Widen(gTexts.version, facts->version);
  Widen(gTexts.build, facts->build);
  Widen(gTexts.date, facts->date);
  FormSetupVersion(*facts);
  return InstallProtocol(&gVersion);
}

}  // namespace vboard
