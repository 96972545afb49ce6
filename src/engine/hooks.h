// The engine's extension points, one function each. Call these: each knows its hook's default.
#pragma once

#include "engine/hook_table.h"

// Start-up and POST
void HookEngineInit();
void HookDrawPostLogo();
void HookPostScreenReady();
void HookPostTextScreenDrawn();
void HookPostLogoOff();
void HookPostStart();
void HookPostNoSetupKey();
// True when any handler drew on the screen.
bool HookCheckPostPasswords();
// Also serves as the notify function of a timer.
void EFIAPI HookPollPostKeys(void* context = nullptr, void* argument = nullptr);

// Booting
void HookProceedToBoot();
void HookBootPopupMenu();
void HookBootPopupSelected();
void HookBeforeBootOption();
void HookBeforeLegacyBoot();
void HookAfterLegacyBoot();
void HookBeforeUefiBoot();
void HookAfterUefiBoot();

// Setup
void HookEnterSetup();
void HookSetupUiPrepare();
void HookSetupPlatformInit();
void HookValueChanged();
void HookAfterDefaultsBuilt();
void HookLoadOptimalDefaults(const VarCacheArray& defaults, const MessageDescriptor* confirmation);
void HookAfterLoadDefaults();
void HookAfterLoadUserDefaults();
void HookAfterLoadPrevious();
void HookAfterSave();
void HookBeforeReset();
// Turns a typed password into its stored form, in place.
void HookEncodePassword(CHAR16* password, UINTN sizeInBytes);

// Input and colours. The last handler has the last word.
ActionCode MapKeyToAction(const KeyCodeData& key);
ActionCode MapPointerToAction(const TextPointerEvent* event);
ColorScheme GetColourScheme();
void HookKeyRejected();

// Free for a board's own use; the engine never runs them.
uint64_t HookQuery10(void* context);
uint64_t HookQuery11(void* context);
uint64_t HookQuery12(void* context);
uint64_t HookQuery13(void* context);
void HookSpare24(void* context, void* argument);
void HookSpare27();
