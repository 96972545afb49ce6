// Another board driver's request for a reset at the next logo screen, of the type that the switch names. It asks once:
// the boot after the reset goes on.
#include "platform/partners/pending_reset.h"

#include "lib/variables.h"
#include "platform/protocol.h"
#include "virtual-board/log/log.h"
#include "virtual-board/stand_ins.h"
#include "virtual-board/switches.h"

namespace vboard {
namespace {

constexpr EFI_GUID kRequestGuid = "6CECD5BB-28B5-479A-9532-699B9A0912DE"_guid;
constexpr CHAR16 kRequested[] = u"ResetRequested";

PendingResetRecord gRequest;

}  // namespace

[[nodiscard]] EFI_STATUS RequestPendingReset() {
  const std::optional<uint32_t> type = SwitchNumber("pending-reset");
  if (!type) return EFI_INVALID_PARAMETER;
  if (ReadVariableAs<uint8_t>(kRequested, kRequestGuid)) {
    Log(u"pending reset: served");
    return DeleteVariable(kRequested, kRequestGuid);
  }
  const uint8_t requested = 1;
  const EFI_STATUS status = WriteVariable(kRequested, kRequestGuid, kStoredBootVariable, BytesOf(requested));
  if (EFI_ERROR(status)) return status;
  gRequest = {1, static_cast<uint8_t>(*type)};
  Log(u"pending reset: of type %d", *type);
  return InstallProtocol(&gRequest);
}

}  // namespace vboard
