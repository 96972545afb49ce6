// Everything that this board does differently from a bare engine starts here.
#include "board/fan/fan_curves.h"
#include "board/hooks/board_hooks.h"
#include "engine/board_calls.h"
#include "engine/boot/boot_menu.h"
#include "engine/default_hooks.h"
#include "engine/logo/logo.h"
#include "engine/passwords/hdd_security.h"
#include "engine/passwords/password_gates.h"
#include "engine/passwords/passwords.h"
#include "engine/post/hot_keys.h"
#include "engine/post/post_logo.h"
#include "engine/post/post_services.h"
#include "textui/application.h"

namespace {

constexpr HookRun kBoardHooks[] = {
    // Each handler that hides a prompt must follow the one that draws it.
    HookHandlers<HOOK_DRAW_POST_LOGO, DrawDefaultPostLogo, HidePostPromptText, ServicePendingReset, DrawUhdPostLogo,
                 SignalConsoleInReady, HidePostPromptImage>,
    HookHandlers<HOOK_CHECK_POST_PASSWORDS, CheckUserPasswordAtPost, WatchHddSecurityProtocol>,
    HookHandlers<HOOK_ENTER_SETUP, SetupPasswordGate, UpdateBootOptionNames, NotifyPlatformProtocol473A>,
    HookHandlers<HOOK_PROCEED_TO_BOOT>,
    HookHandlers<HOOK_ENGINE_INIT, InitBootFlowState, InstallPostServices>,
    HookHandlers<HOOK_POST_START>,
    HookHandlers<HOOK_MAP_KEY_ACTION, DefaultMapKeyAction>,
    HookHandlers<HOOK_POLL_POST_KEYS, PollPostHotKeys, NotifyPlatformProtocolC7D5>,
    HookHandlers<HOOK_BEFORE_LEGACY_BOOT, SetGopModeFromEdid, ClearLegacyTableCopies>,
    HookHandlers<HOOK_AFTER_LEGACY_BOOT, RetryLegacyBoot>,
    HookHandlers<HOOK_BEFORE_UEFI_BOOT, CloseBootTimerEvent, SetGopModeFromEdid, CopyTablesToLegacyRegion,
                 NotifyBootProtocolA333Start, LaunchVendorBootManager>,
    HookHandlers<HOOK_AFTER_UEFI_BOOT, NotifyBootProtocolA333Return>,
    HookHandlers<HOOK_AFTER_SAVE, IncrementUpdateCounter>,
    HookHandlers<HOOK_AFTER_LOAD_DEFAULTS, UpdateSecureVarPresent, UpdatePcrBankSetting, LoadFanCurveDefaults>,
    HookHandlers<HOOK_POST_NO_SETUP_KEY>,
    HookHandlers<HOOK_QUERY_10>,
    HookHandlers<HOOK_QUERY_11>,
    HookHandlers<HOOK_QUERY_12>,
    HookHandlers<HOOK_QUERY_13>,
    HookHandlers<HOOK_ENCODE_PASSWORD, EncodePasswordDefault>,
    HookHandlers<HOOK_GET_COLOURS, DefaultGetColours>,
    HookHandlers<HOOK_KEY_REJECTED>,
    HookHandlers<HOOK_AFTER_LOAD_USER_DEFAULTS>,
    HookHandlers<HOOK_AFTER_DEFAULTS_BUILT>,
    HookHandlers<HOOK_AFTER_LOAD_PREVIOUS, UpdateSecureVarPresent>,
    HookHandlers<HOOK_VALUE_CHANGED>,
    HookHandlers<HOOK_BOOT_POPUP_MENU, ShowBootMenuWithSetupEntry>,
    HookHandlers<HOOK_BOOT_POPUP_SELECTED, BootPopupCalled>,
    HookHandlers<HOOK_LOAD_OPTIMAL_DEFAULTS, DefaultLoadOptimalDefaults>,
    HookHandlers<HOOK_BEFORE_RESET, ClearCmosFlagBeforeReset, DisableSataSettingsPreservation>,
    HookHandlers<HOOK_MAP_POINTER_ACTION, DefaultMapPointerAction>,
    HookHandlers<HOOK_BEFORE_BOOT_OPTION>,
    HookHandlers<HOOK_POST_SCREEN_READY>,
    HookHandlers<HOOK_SETUP_UI_PREPARE, ApplyBootFlowToControls, InstallRefreshOnlyControls, CheckAm4VariableModel00,
                 CheckAm4VariableModel10>,
    HookHandlers<HOOK_POST_TEXT_SCREEN_DRAWN, SignalConsoleInReady>,
    HookHandlers<HOOK_SPARE_24>,
    HookHandlers<HOOK_POST_LOGO_OFF>,
    HookHandlers<HOOK_SETUP_PLATFORM_INIT, RegisterCsmSaveHandler, InstallVendorSetupInterface>,
    HookHandlers<HOOK_SPARE_27>,
};

}  // namespace

constinit std::span<const HookRun> HookTable = kBoardHooks;

constinit std::span<const HotKeyProvider> HotKeyProviders;
