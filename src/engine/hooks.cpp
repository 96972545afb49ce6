#include "engine/hooks.h"

#include <algorithm>

#include "engine/board_calls.h"
#include "engine/boot/boot_menu.h"
#include "engine/default_hooks.h"
#include "engine/hook_dispatch.h"
#include "engine/passwords/password_gates.h"
#include "engine/passwords/passwords.h"
#include "engine/post/hot_keys.h"
#include "engine/post/post_logo.h"

const HookRun* FindHookEntries(uint32_t id) {
  const auto run = std::find_if(HookTable.begin(), HookTable.end(), [id](const HookRun& row) { return row.id == id; });
  return run == HookTable.end() ? nullptr : &*run;
}

void HookEngineInit() { CallHook(HOOK_ENGINE_INIT, kAsHandler<PlainHook::Handler, InitBootFlowState>); }
void HookDrawPostLogo() { CallHook(HOOK_DRAW_POST_LOGO, DrawDefaultPostLogo); }
void HookPostScreenReady() { CallHook(HOOK_POST_SCREEN_READY); }
void HookPostTextScreenDrawn() { CallHook(HOOK_POST_TEXT_SCREEN_DRAWN); }
void HookPostLogoOff() { CallHook(HOOK_POST_LOGO_OFF); }
void HookPostStart() { CallHook(HOOK_POST_START); }
void HookPostNoSetupKey() { CallHook(HOOK_POST_NO_SETUP_KEY); }
void HookProceedToBoot() { CallHook(HOOK_PROCEED_TO_BOOT); }
void HookBootPopupMenu() { CallHook(HOOK_BOOT_POPUP_MENU, ShowBbsMenu); }
void HookBootPopupSelected() { CallHook(HOOK_BOOT_POPUP_SELECTED, BootSelectedMenuEntry); }
void HookBeforeBootOption() { CallHook(HOOK_BEFORE_BOOT_OPTION); }
void HookBeforeLegacyBoot() { CallHook(HOOK_BEFORE_LEGACY_BOOT); }
void HookAfterLegacyBoot() { CallHook(HOOK_AFTER_LEGACY_BOOT); }
void HookBeforeUefiBoot() { CallHook(HOOK_BEFORE_UEFI_BOOT, CloseBootTimerEvent); }
void HookAfterUefiBoot() { CallHook(HOOK_AFTER_UEFI_BOOT); }
void HookEnterSetup() { CallHook(HOOK_ENTER_SETUP, SetupPasswordGate); }
void HookSetupUiPrepare() { CallHook(HOOK_SETUP_UI_PREPARE, ApplyBootFlowToControls); }
void HookSetupPlatformInit() { CallHook(HOOK_SETUP_PLATFORM_INIT); }
void HookValueChanged() { CallHook(HOOK_VALUE_CHANGED); }
void HookAfterDefaultsBuilt() { CallHook(HOOK_AFTER_DEFAULTS_BUILT); }
void HookAfterLoadDefaults() { CallHook(HOOK_AFTER_LOAD_DEFAULTS); }
void HookAfterLoadUserDefaults() { CallHook(HOOK_AFTER_LOAD_USER_DEFAULTS); }
void HookAfterLoadPrevious() { CallHook(HOOK_AFTER_LOAD_PREVIOUS); }
void HookAfterSave() { CallHook(HOOK_AFTER_SAVE); }
void HookBeforeReset() { CallHook(HOOK_BEFORE_RESET); }
void HookKeyRejected() { CallHook(HOOK_KEY_REJECTED); }
void HookSpare27() { CallHook(HOOK_SPARE_27); }

bool HookCheckPostPasswords() {
  bool drew = false;
  ForEachHookHandler(HOOK_CHECK_POST_PASSWORDS, PostPasswordGate, [&](auto handler) { drew |= handler(); });
  return drew;
}

void EFIAPI HookPollPostKeys(void* context, void* argument) {
  CallHookWithArgs(HOOK_POLL_POST_KEYS, kAsHandler<ContextHook::Handler, PollPostHotKeys>, context, argument);
}

void HookLoadOptimalDefaults(const VarCacheArray& defaults, const MessageDescriptor* confirmation) {
  CallHookWithArgs(HOOK_LOAD_OPTIMAL_DEFAULTS, DefaultLoadOptimalDefaults, defaults, confirmation);
}

void HookEncodePassword(CHAR16* password, UINTN sizeInBytes) {
  CallHookWithArgs(HOOK_ENCODE_PASSWORD, EncodePasswordDefault, password, sizeInBytes);
}

ActionCode MapKeyToAction(const KeyCodeData& key) {
  return CallHookQuery(HOOK_MAP_KEY_ACTION, DefaultMapKeyAction, key);
}

ActionCode MapPointerToAction(const TextPointerEvent* event) {
  return CallHookQuery(HOOK_MAP_POINTER_ACTION, DefaultMapPointerAction, event);
}

ColorScheme GetColourScheme() {
  ColorScheme colours{};
  CallHookWithArgs(HOOK_GET_COLOURS, DefaultGetColours, colours);
  return colours;
}

uint64_t HookQuery10(void* context) { return CallHookQuery(HOOK_QUERY_10, nullptr, context); }
uint64_t HookQuery11(void* context) { return CallHookQuery(HOOK_QUERY_11, nullptr, context); }
uint64_t HookQuery12(void* context) { return CallHookQuery(HOOK_QUERY_12, nullptr, context); }
uint64_t HookQuery13(void* context) { return CallHookQuery(HOOK_QUERY_13, nullptr, context); }
void HookSpare24(void* context, void* argument) { CallHookWithArgs(HOOK_SPARE_24, nullptr, context, argument); }
