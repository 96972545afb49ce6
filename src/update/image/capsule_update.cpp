#include "update/image/capsule_update.h"

#include "lib/services.h"
#include "lib/variables.h"
#include "platform/bytes.h"
#include "platform/partners/post_manager.h"
#include "screens/dialogs/confirm_dialog.h"
#include "string_ids.h"
#include "update/image/image_flash.h"
#include "update/image/update_reset.h"

namespace {

EFI_GUID UpdateCapsuleGuid() {
  return ReadVariableAs<EFI_GUID>(kUpdateCapsuleGuidName, kUpdateCapsuleGuidVariable).value_or(kDefaultUpdateCapsule);
}

// The firmware capsule that one capsule block holds, directly or in the update wrapper, without what follows it in a
// longer block; empty when it holds none, or less than its header claims.
ByteView FirmwareCapsuleIn(ByteView capsule, const EFI_GUID& wrapper) {
  auto header = ReadAt<EFI_CAPSULE_HEADER>(capsule, 0);
  if (header && header->CapsuleGuid == wrapper) {
    if (header->HeaderSize > capsule.size()) return {};
    capsule = capsule.subspan(header->HeaderSize);
    header = ReadAt<EFI_CAPSULE_HEADER>(capsule, 0);
  }
  if (!header || header->CapsuleGuid != kFirmwareCapsule || header->CapsuleImageSize > capsule.size()) return {};
  return capsule.first(header->CapsuleImageSize);
}

// Checks and writes the capsule; false when it was refused or not written, and then the running checker is back.
bool FlashCapsule(ByteView capsule) {
  if (EFI_ERROR(CheckNewFirmwareImage(capsule.data(), capsule.size()))) return false;
  CHAR16 message[kFlashMessageLength] = {};  // the capsule road has only the one message for every failure
  if (!EFI_ERROR(FlashFirmwareImage(capsule.data(), capsule.size(), message))) return true;
  RestoreRunningImageChecker();
  return false;
}

}  // namespace

bool FindUpdateCapsuleHob(const void** base, uint64_t* size) {
  *base = nullptr;
  *size = 0;
  const EFI_GUID wrapper = UpdateCapsuleGuid();
  const auto* hob = static_cast<const EFI_HOB_GENERIC_HEADER*>(FindConfigurationTable(kHobListGuid));
  while (hob && !EFI_ERROR(FindNextCapsuleHob(&hob))) {
    if (hob->HobLength < sizeof(EFI_HOB_UEFI_CAPSULE)) continue;
    const auto* block = reinterpret_cast<const EFI_HOB_UEFI_CAPSULE*>(hob);
    if (block->BaseAddress == 0) continue;
    const ByteView found =
        FirmwareCapsuleIn(ViewBytes(reinterpret_cast<const void*>(block->BaseAddress), block->Length), wrapper);
    if (found.empty()) continue;
    *base = found.data();
    *size = found.size();
    return true;
  }
  return false;
}

void RunCapsuleUpdateOnBoot() {
  if (CurrentBootMode() != BOOT_ON_FLASH_UPDATE) return;
  const void* base = nullptr;
  uint64_t size = 0;
  if (FindUpdateCapsuleHob(&base, &size) && FlashCapsule(ViewBytes(base, size))) ResetAfterFirmwareUpdate();
  IgnoreStatus(ShowMessageTitleIdText(STR_UPDATE_RESULT_TITLE, u"Update failed!", kBoxOk),
               "a message that cannot be shown leaves nothing to decide");
}
