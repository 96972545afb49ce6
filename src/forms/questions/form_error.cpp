#include "forms/questions/form_error.h"

#include "forms/strings/hii_strings.h"
#include "platform/partners/post_manager.h"
#include "platform/protocol.h"

bool ShowFormError(EFI_STRING_ID title, EFI_HII_HANDLE handle, EFI_STRING_ID message) {
  auto* postManager = LocateProtocol<PostManagerProtocol>();
  if (!postManager) return false;
  const auto text = message != kNoString ? GetHiiString(handle, message) : nullptr;
  IgnoreStatus(postManager->DisplayMsgBox(GetHiiString(kEngineStrings, title).get(), text.get(), kBoxOk, nullptr),
               "a message that cannot be shown leaves nothing to decide");
  return true;
}
