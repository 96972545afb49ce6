#include "engine/startup.h"

#include "engine/lib/status_codes.h"

EFI_STATUS SetupEngineEntryPoint(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  StatusCodeDebugPrint(u"KOVA Setup started\n");
  return EFI_SUCCESS;
}
