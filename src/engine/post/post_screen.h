// What the user sees from the moment the consoles exist until setup or boot: the logo screen or the text screen.
#pragma once

#include "platform/partners/console_control.h"

// Null until the POST screen is initialised, and for good on a board without console control.
inline constinit ConsoleControlProtocol* PostConsoleControl = nullptr;
// Does nothing without console control.
void SetConsoleScreenMode(ConsoleScreenMode mode);

// Of these two, only the first call of a boot does anything.
// Draws the logo screen or the text screen, as the settings say.
void InitPostScreen();
// Loads the hot keys, asks for the power-on passwords and starts polling keys twice a second.
void StartPostScreen();
// For a power-on password check that is about to draw over the logo screen, which comes back once the checks are over.
// Copying the whole screen takes a while, so it is done only by a check that draws.
void KeepLogoScreenForPasswords();

void EFIAPI StopPostKeyTimer();

// Draws the text screen: a small logo, and the POST messages below it.
void RedrawPostScreen();
// Blanks the display, and tells the operating system that the logo is gone.
void ErasePostLogo();
