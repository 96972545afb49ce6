/*
 * Logs the base, size and checksum of this image and of those loaded after it. StartImageLog
 * registers OnImageLoaded for the loaded image protocol, and NextImage steps through the new ones
 * by gRegistration. With the switch on, the boot also stops there until a debugger lets it go on.
 */
#include "lib/status_codes.h"
#include "platform/bytes.h"
#include "platform/efi/image.h"
#include "platform/protocol.h"
#include "virtual-board/log/log.h"
#include "virtual-board/qemu/machine.h"
#include "virtual-board/switches.h"

namespace vboard {
namespace {

void* gRegistration;
// Volatile, because it is cleared from outside the program and the waiting loop must read it anew
// each time. Nothing here sets it again, so clearing it once ends the waiting for later images
// too.
volatile bool gWaitForDebugger;

// Size and checksum tell tools/vm which of the build's images this is.
void LogImage(const EFI_LOADED_IMAGE_PROTOCOL& image) {
  // The checksum lies 64 bytes into the optional header, after the 4-byte signature and the
  // 20-byte file header: 4 + 20 + 64 = 88.
  constexpr size_t kPeHeaderPointer = 0x3C, kChecksumInPeHeader = 88;
  const ByteView bytes = ViewBytes(image.ImageBase, image.ImageSize);
  const size_t header = ReadAt<uint32_t>(bytes, kPeHeaderPointer).value_or(0);
  Log(u"image at 0x%lX, size 0x%lX, checksum 0x%X", image.ImageBase, image.ImageSize,
      ReadAt<uint32_t>(bytes, header + kChecksumInPeHeader).value_or(0));
}

// Null after the latest.
const EFI_LOADED_IMAGE_PROTOCOL* NextImage() {
  // Stays null when nothing is found, which ends the callers' loops.
  void* image = nullptr;
  IgnoreStatus(gBS->LocateProtocol(&EFI_LOADED_IMAGE_PROTOCOL::kGuid, gRegistration, &image),
               "the loop ends when no image is left to tell of");
  return static_cast<EFI_LOADED_IMAGE_PROTOCOL*>(image);
}

// Runs between the loading of an image and its start.
EFIAPI void OnImageLoaded(EFI_EVENT, void*) {
  while (const auto* image = NextImage()) LogImage(*image);
  if (gWaitForDebugger) Log(u"waiting for a debugger to clear the byte at 0x%lX", const_cast<bool*>(&gWaitForDebugger));
  while (gWaitForDebugger) asm volatile("hlt");
}

}  // namespace

void StartImageLog() {
  LogImage(*HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(gImageHandle));
  gWaitForDebugger = IsSwitchedOn("wait-for-debugger");
  EFI_EVENT event;
  if (EFI_ERROR(gBS->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, OnImageLoaded, nullptr, &event))) return;
  LogIfFailed(gBS->RegisterProtocolNotify(&EFI_LOADED_IMAGE_PROTOCOL::kGuid, event, &gRegistration),
              u"RegisterProtocolNotify");
  while (NextImage()) continue;  // OVMF's own
}

}  // namespace vboard
