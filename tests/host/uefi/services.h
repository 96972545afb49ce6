// What the parts of the host UEFI offer each other. Tests do not need this.
#pragma once

#include "platform/efi/system.h"
#include "tests/host/uefi/implement.h"

namespace host {

// Each forgets what its part knew, and fills in its services.
void StartMemory();
void StartClock();
void StartEvents();
void StartHandles();
void StartImages();
void StartVariables();
void StartRealTimeClock();
void StartReset();
void StartHardware();
void StartStatusCodes();
void StartCollation();
void StartHiiDatabase();
void StartHiiStrings();
void StartHiiFont();
void StartConfigRouting();

bool IsOpenEvent(EFI_EVENT event);

// A handle that points nowhere and is never given out again, so that a stale one cannot pass for a live one.
void* NewOpaqueHandle();

}  // namespace host
