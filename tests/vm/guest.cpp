/*
 * Points the log at the debug port before GuestMain runs, so that even the guest's first line gets
 * out.
 */
#include "tests/vm/guest.h"

#include "virtual-board/qemu/ports.h"

EFI_STATUS StartGuest(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  vboard::gLogSink = vboard::WriteToDebugPort;
  return GuestMain();
}
