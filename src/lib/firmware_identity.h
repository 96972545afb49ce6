// The firmware that runs, as every screen names it: one model, version and date.
#pragma once

#include "platform/efi/base.h"

// The board's account of its flash image when it gives all of it, else this build's own. The texts stay valid.
struct FirmwareIdentity {
  const CHAR16* model;
  const CHAR16* version;  // the two parts of the version, shown one after the other: "1.00" ".B1", "02" "19"
  const CHAR16* build;
  const CHAR16* date;
};
FirmwareIdentity RunningFirmwareIdentity();

// The version as the update server's index counts it: its digits up to the first letter, the dots left out.
// "02" "19" is 219, "1.00" ".B1" is 100.
uint64_t RunningVersionNumber();
