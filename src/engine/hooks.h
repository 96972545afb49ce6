// The engine's extension points, one function each. Call these: each knows its hook's default. Those that the layers
// below the engine run are in hook_calls.h.
#pragma once

#include "engine/hook_calls.h"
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
void HookLoadOptimalDefaults(const VarCacheArray& defaults, const MessageDescriptor* confirmation);
void HookBeforeReset();

// Free for a board's own use; the engine never runs them.
uint64_t HookQuery10(void* context);
uint64_t HookQuery11(void* context);
uint64_t HookQuery12(void* context);
uint64_t HookQuery13(void* context);
void HookSpare24(void* context, void* argument);
void HookSpare27();
