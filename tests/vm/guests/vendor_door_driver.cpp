// Another driver of the board maker: once setup opens its door, it reads one setting, changes another, and a little
// later asks the user for a word.
#include "forms/variables/variable_index.h"
#include "platform/events.h"
#include "platform/partners/vendor_setup.h"
#include "platform/protocol.h"
#include "tests/vm/guest.h"

namespace {

constexpr size_t kCsm = 424;
constexpr size_t kServiceLog = 174;
constexpr uint64_t kAfterSetupIsUp = 3 * kTimerSecond;

constinit VendorSetupProtocol* gDoor = nullptr;
constinit EFI_EVENT gLater = nullptr;

EFIAPI void AskForAWord(EFI_EVENT, void*) {
  CHAR16 word[9] = u"";
  gDoor->ShowEditBox(nullptr, 1, 2, word, std::size(word) - 1);
  Log(u"vendor door: typed %s", word);
}

EFIAPI void UseDoor(EFI_EVENT, void*) {
  auto* door = LocateProtocol<VendorSetupProtocol>();
  if (!door) return;
  void* buffer = nullptr;
  uint64_t size = 0;
  const EFI_STATUS status = door->GetVariableByName(u"Setup", &kSetupVariableGuid, &buffer, &size);
  if (EFI_ERROR(status) || size <= kCsm) {
    Log(u"vendor door: no Setup (%r)", status);
    return;
  }
  auto* setup = static_cast<uint8_t*>(buffer);
  Log(u"vendor door: Setup of %d bytes, csm %d", size, setup[kCsm]);
  setup[kServiceLog] = 1;
  gDoor = door;
  if (gLater) return;
  IgnoreStatus(gBS->CreateEvent(EVT_TIMER | EVT_NOTIFY_SIGNAL, TPL_CALLBACK, AskForAWord, nullptr, &gLater),
               "the test judges what follows, not this status");
  IgnoreStatus(gBS->SetTimer(gLater, TimerRelative, kAfterSetupIsUp), "the test judges what follows, not this status");
}

}  // namespace

EFI_STATUS GuestMain() {
  Event watch;
  IgnoreStatus(watch.WatchProtocol(VendorSetupProtocol::kInstalledGuid, UseDoor, nullptr),
               "the test judges what follows, not this status");
  watch.release();
  return EFI_SUCCESS;
}
