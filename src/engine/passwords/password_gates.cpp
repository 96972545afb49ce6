#include "engine/passwords/password_gates.h"

#include "engine/passwords/passwords.h"
#include "engine/post/post_manager.h"
#include "engine/post/post_screen.h"
#include "lib/status_codes.h"
#include "lib/variables.h"
#include "platform/efi/console.h"

namespace {

constexpr UINTN kAttempts = 3;
constexpr UINTN kHaltPauseMicroseconds = 10'000;
constexpr EFI_GUID kCheckUserPasswordGuid = "EF08280A-BC68-491B-AB3B-592562DAE583"_guid;

// Keys are still read, so that the keyboard driver sees Ctrl+Alt+Del.
[[noreturn]] void HaltUntilReset() {
  for (;;) {
    auto* input = gST->ConIn;
    UINTN index = 0;
    // Waiting is refused inside a notification, which is where the power-on prompt runs.
    if (!input || EFI_ERROR(gBS->WaitForEvent(1, &input->WaitForKey, &index)))
      IgnoreStatus(gBS->Stall(kHaltPauseMicroseconds), "a pause cut short does no harm");
    EFI_INPUT_KEY key;
    if (input) IgnoreStatus(input->ReadKeyStroke(input, &key), "at worst a key pressed before stays to be read");
  }
}

constinit uint32_t gPrompts = 0;

Access AskForPassword(PasswordOccasion occasion) {
  ++gPrompts;
  KeepLogoScreenForPasswords();
  UINTN attempts = kAttempts;
  LogIfFailed(BindDisplayOverride(), u"BindDisplayOverride");
  if (!DisplayOverride) return PromptPostPassword(attempts);
  return AccessLevel = Access{DisplayOverride->PromptPassword(occasion, &attempts, 0)};
}

void DemandPassword(PasswordOccasion occasion) {
  if (AskForPassword(occasion) == Access::None) HaltUntilReset();
}

bool BoardSparesPassword() {
  const auto* state = PlatformPasswordState;
  return state && state->SkipPostPassword && state->ForcePostPassword != 1 &&
         ReadVariableAs<uint8_t>(u"CheckUserPSW", kCheckUserPasswordGuid).value_or(0) == 0;
}

}  // namespace

bool PostPasswordGate() {
  if (AccessLevel != Access::None || !(GetPasswordMask() & kUserPasswordSet)) return false;
  DemandPassword(PasswordOccasion::Boot);
  return true;
}

bool CheckUserPasswordAtPost() { return !BoardSparesPassword() && PostPasswordGate(); }

uint32_t PasswordPromptCount() { return gPrompts; }

void SetupPasswordGate() {
  if (AccessLevel != Access::None) return;
  if (GetPasswordMask() & kAdminPasswordSet) {
    DemandPassword(PasswordOccasion::SetupEntry);
  } else {
    LogIfFailed(SetSystemAccess(Access::Full), u"SetSystemAccess");
  }
}
