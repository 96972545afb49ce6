// Spares the user the password at power-on, so that setup asks for it. It must start before the setup driver.
#include "platform/partners/password_state.h"
#include "platform/protocol.h"
#include "tests/vm/guest.h"

namespace {
constinit PasswordStateProtocol gState{.SkipPostPassword = 1};
}  // namespace

EFI_STATUS GuestMain() { return InstallProtocol(&gState); }
