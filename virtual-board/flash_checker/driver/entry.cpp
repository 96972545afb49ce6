// The checker driver, in the board's volume: resident from boot, and packed in every image made from that volume.
#include "platform/efi/system.h"
#include "update_public_key.h"
#include "virtual-board/flash_checker/image_checker.h"
#include "virtual-board/flash_layout.h"

[[nodiscard]] EFI_STATUS FlashCheckerEntryPoint(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  // The volume is mapped where the flash part lies; the checker reads its own facts there once.
  const ByteView running = ViewBytes(reinterpret_cast<const void*>(vboard::kVolumeAddress), vboard::kVolumeSize);
  return vboard::InstallImageChecker({running, kUpdatePublicKey, vboard::kVolumeAddress});
}
