// A board driver that waits to hear that POST has console input.
#include "platform/efi/system.h"
#include "virtual-board/log/log.h"
#include "virtual-board/stand_ins.h"

namespace vboard {
namespace {

constexpr EFI_GUID kConsoleInReadyGroup = "1BB13967-8B24-411B-9828-18D285A9CC4D"_guid;

EFIAPI void Heard(EFI_EVENT, void*) { Log(u"console input ready"); }

}  // namespace

[[nodiscard]] EFI_STATUS ListenForConsoleIn() {
  EFI_EVENT event;
  return gBS->CreateEventEx(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, Heard, nullptr, &kConsoleInReadyGroup, &event);
}

}  // namespace vboard
