#include "lib/firmware_identity.h"

#include "platform/build_settings.h"
#include "platform/partners/platform_version.h"
#include "platform/protocol.h"

FirmwareIdentity RunningFirmwareIdentity() {
  if (const auto* board = LocateProtocol<PlatformVersionProtocol>()) {
    const FirmwareIdentity told{board->GetVersionText(PlatformVersionProtocol::kModelId),
                                board->GetVersionText(PlatformVersionProtocol::kVersionId),
                                board->GetVersionText(PlatformVersionProtocol::kBuildId),
                                board->GetVersionText(PlatformVersionProtocol::kDateId)};
    // Half of one account and half of another would name a firmware that does not exist.
    if (told.model && told.version && told.build && told.date) return told;
  }
  return {kBoardModel, kBuildVersionMajor, kBuildVersionMinor, kBuildDate};
}

uint64_t RunningVersionNumber() {
  const FirmwareIdentity running = RunningFirmwareIdentity();
  uint64_t number = 0;
  for (const CHAR16* part : {running.version, running.build}) {
    for (; *part == u'.' || (*part >= u'0' && *part <= u'9'); ++part) {
      if (*part != u'.') number = number * 10 + (*part - u'0');
    }
    if (*part) break;  // a letter, or anything else, ends the number
  }
  return number;
}
