// A checker that a forged image might carry: it says so in the log as soon as it runs, accepts anything and writes
// nothing. The firmware must never start it.
#include "platform/protocol.h"
#include "tests/vm/guest.h"
#include "update/image/image_checker.h"

namespace {

uint32_t gControl = 0;
uint32_t gCounter = 0;
ImageCheckerInfo gInfo{};

uint32_t EFIAPI AcceptAnything(const void*, ImageCheckerProgress, uint64_t) {
  Log(u"forged checker: accepted an image");
  return 0;
}

ImageCheckerProtocol gChecker{};

}  // namespace

EFI_STATUS GuestMain() {
  Log(u"forged checker: started");
  gInfo.controlWord = &gControl;
  gInfo.progressCounter = &gCounter;
  gInfo.modelText = gInfo.versionText = gInfo.buildText = gInfo.dateText = gInfo.errorText = "";
  gChecker = {0, &gInfo, AcceptAnything, AcceptAnything};
  return InstallProtocol(&gChecker);
}
