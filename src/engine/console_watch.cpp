#include "engine/console_watch.h"

#include <algorithm>
#include <array>

#include "base/state.h"
#include "engine/post/post_screen.h"
#include "lib/status_codes.h"
#include "platform/efi/console.h"
#include "platform/efi/device_path.h"
#include "platform/efi/graphics.h"
#include "platform/events.h"
#include "platform/partners/pointer.h"
#include "platform/protocol.h"
#include "textui/graphics_screen.h"

namespace {

struct ConsoleNotifyRecord {
  EFI_GUID protocol;
  uint32_t bit;
  bool needsDevicePath = false;  // only a physical device counts, not a splitter
};

constexpr std::array<ConsoleNotifyRecord, 5> kConsoleRecords{{
    {EFI_GRAPHICS_OUTPUT_PROTOCOL::kGuid, kGraphicsOutputSeen, true},
    {ConsoleControlProtocol::kGuid, kConsoleControlSeen},
    {EFI_SIMPLE_TEXT_INPUT_PROTOCOL::kGuid, kTextInputSeen},
    {EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL::kGuid, kTextOutputSeen},
    {PointerProtocol::kGuid, kPointerSeen},
}};

constexpr uint32_t kNeededForPostScreen = kGraphicsOutputSeen | kConsoleControlSeen | kTextOutputSeen;

EFI_HANDLE FindNewestHandle(const ConsoleNotifyRecord& record) {
  EFI_HANDLE newest = nullptr;
  for (EFI_HANDLE handle : HandleList(&record.protocol)) {
    if (!record.needsDevicePath || HandleProtocol<EFI_DEVICE_PATH_PROTOCOL>(handle)) newest = handle;
  }
  return newest;
}

// Where one handle serves as the whole console, the keyboard's protocols are to be looked for there.
void UseOutputHandleForInput() {
  if (!HandleProtocol<EFI_SIMPLE_TEXT_INPUT_PROTOCOL>(gST->ConsoleOutHandle)) return;
  gST->ConsoleInHandle = gST->ConsoleOutHandle;
  uint32_t crc = gST->Hdr.CRC32 = 0;
  IgnoreStatus(gBS->CalculateCrc32(gST, gST->Hdr.HeaderSize, &crc),
               "a checksum that cannot be computed stays zero, and only costs a comparison");
  gST->Hdr.CRC32 = crc;
}

void EFIAPI OnConsoleProtocolInstalled(EFI_EVENT, void* context) {
  if (PostState >= PostPhase::EnteringSetup) return;
  const auto& record = *static_cast<const ConsoleNotifyRecord*>(context);
  EFI_HANDLE handle = FindNewestHandle(record);
  if (!handle) return;
  if (record.bit == kGraphicsOutputSeen) EngineGraphicsOutput = HandleProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>(handle);

  if (ConsoleReadyBits & record.bit) return;
  if (record.bit == kTextInputSeen) {
    if (!gST->ConIn) return;
    UseOutputHandleForInput();
  }
  ConsoleReadyBits |= record.bit;

  if ((ConsoleReadyBits & kNeededForPostScreen) != kNeededForPostScreen) return;
  InitPostScreen();
  if (gST->ConIn) StartPostScreen();
}

void EFIAPI OnGraphicsOutputInstalled(EFI_EVENT, void*) { LocateGraphicsOutput(); }

}  // namespace

[[nodiscard]] EFI_STATUS RegisterConsoleNotifications() {
  std::array<Event, kConsoleRecords.size() + 1> events;
  for (size_t index = 0; index < kConsoleRecords.size(); ++index) {
    const ConsoleNotifyRecord& record = kConsoleRecords[index];
    LogIfFailed(events[index].WatchProtocol(record.protocol, OnConsoleProtocolInstalled,
                                            const_cast<ConsoleNotifyRecord*>(&record)),
                u"WatchProtocol");
  }
  const EFI_STATUS status = events.back().WatchProtocol(EFI_GRAPHICS_OUTPUT_PROTOCOL::kGuid, OnGraphicsOutputInstalled);
  if (EFI_ERROR(status)) return status;

  // Only now that start-up can no longer fail may the POST screen begin: it leaves timers running.
  for (Event& event : events) {
    if (event)
      IgnoreStatus(gBS->SignalEvent(event.release()), "a notice to whoever listens: nothing here waits for them");
  }
  return EFI_SUCCESS;
}
