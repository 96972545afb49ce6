// Reports what has been asked for when the POST wait begins and when it ends.
#include "base/signal_guids.h"
#include "engine/post/boot_flow.h"
#include "lib/variables.h"
#include "platform/events.h"
#include "platform/partners/post_manager.h"
#include "platform/protocol.h"
#include "tests/vm/guest.h"

namespace {

EFIAPI void Report(EFI_EVENT, void* moment) {
  BOOLEAN setup = false;
  uint32_t flow = 0;
  IgnoreStatus(LocateProtocol<PostServicesProtocol>()->CheckPostHotKeys(&setup, &flow),
               "the test judges what follows, not this status");
  const uint32_t storedFlow = ReadVariableAs<uint32_t>(kBootFlowName, kBootFlowGuid).value_or(0);
  Log(u"wait %a: setup=%d flow=%d stored=%d", static_cast<char*>(moment), setup, flow, storedFlow);
}

void ReportAt(const EFI_GUID& signal, const char* moment) {
  Event watch;
  IgnoreStatus(watch.WatchProtocol(signal, Report, const_cast<char*>(moment)),
               "the test judges what follows, not this status");
  watch.release();
}

}  // namespace

EFI_STATUS GuestMain() {
  ReportAt(kBeforeKeyWaitSignal, "begins");
  ReportAt(kAfterKeyWaitSignal, "ends");
  return EFI_SUCCESS;
}
