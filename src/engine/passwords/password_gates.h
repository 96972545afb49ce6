// Nobody gets past these without a right password: after three wrong ones the system halts. Once one has been passed,
// both let the user through for the rest of the boot.
#pragma once

#include "platform/partners/password_state.h"

// Null on a board without it.
inline constinit const PasswordStateProtocol* PlatformPasswordState = nullptr;

// At power-on, when there is a user password. True when it drew on the screen.
bool PostPasswordGate();
// PostPasswordGate, unless the board spares the user the password.
bool CheckUserPasswordAtPost();

// At setup entry, when there is an administrator password.
void SetupPasswordGate();

// How often a password was asked for in this boot. A prompt leaves its box on the screen, or the screen in a text mode.
uint32_t PasswordPromptCount();
