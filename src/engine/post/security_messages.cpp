#include "engine/post/security_messages.h"

#include "base/state.h"
#include "engine/logo/logo.h"
#include "engine/post/post_manager.h"
#include "forms/strings/hii_strings.h"
#include "platform/scope_exit.h"
#include "string_ids.h"
#include "textui/text_screen.h"

namespace {

void ShowRefusalBox() {
  IgnoreStatus(SetTextModeForScreen(), "the console shows what it can");
  ClearTextScreen();
  const auto title = GetHiiString(kEngineStrings, STR_SECURE_BOOT_VIOLATION);
  const auto message = GetHiiString(kEngineStrings, STR_SECURE_BOOT_VIOLATION_TEXT);
  const EFI_STRING_ID button = STR_OK;
  IgnoreStatus(DisplayMsgBoxEx(title.get(), message.get(), nullptr, kBoxColourRed, kBoxCustomButtons, &button, 1,
                               nullptr, 0, nullptr, nullptr),
               "a message that cannot be shown leaves nothing to decide");
}

}  // namespace

void ShowSecurityViolation(EFI_STATUS status) {
  if (status != EFI_SECURITY_VIOLATION && status != EFI_ACCESS_DENIED) return;
  // In this state the box puts the screen back when it closes.
  const ScopedPostState state(PostPhase::SetupRunning);
  ShowRefusalBox();
  InvalidateBootLogo();
}

void ShowLegacyBootError(EFI_STATUS status) {
  if (status == EFI_SECURITY_VIOLATION) ShowRefusalBox();
}
