#include "forms/unrecoverable_error.h"

#include "platform/efi/console.h"
#include "platform/partners/post_manager.h"
#include "platform/protocol.h"

[[nodiscard]] EFI_STATUS ShowUnrecoverableError(const CHAR16* message) {
  constexpr uint32_t kSeconds = 20;
  auto* postManager = LocateProtocol<PostManagerProtocol>();
  EFI_EVENT timer = nullptr;
  const EFI_STATUS status =
      postManager ? postManager->DisplayInfoBox(u" Unrecoverable Error", message, kSeconds, &timer) : EFI_NOT_FOUND;
  if (EFI_ERROR(status) && gST->ConOut)
    IgnoreStatus(gST->ConOut->OutputString(gST->ConOut, message), "the console shows what it can");
  return status;
}
