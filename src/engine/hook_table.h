// The engine's extension points, and the rows of HookTable (engine/board_calls.h) that list the handlers of each.
#pragma once

#include <array>
#include <span>
#include <type_traits>

#include "base/action_code.h"
#include "engine/color_scheme.h"
#include "platform/efi/base.h"
#include "platform/partners/key_code.h"

struct MessageDescriptor;
class VarCacheArray;

// An extension point whose handlers have the given function type.
template <typename Signature>
struct HookId {
  using Handler = Signature*;
  uint32_t value;
};

using PlainHook = HookId<void()>;
using ContextHook = HookId<void(void* context, void* argument)>;
using QueryHook = HookId<uint64_t(void* context)>;

inline constexpr PlainHook HOOK_DRAW_POST_LOGO{0xffff0001};
// A handler answers whether it drew on the screen.
inline constexpr HookId<bool()> HOOK_CHECK_POST_PASSWORDS{0xffff0002};
inline constexpr PlainHook HOOK_ENTER_SETUP{0xffff0003};
inline constexpr PlainHook HOOK_PROCEED_TO_BOOT{0xffff0004};
inline constexpr PlainHook HOOK_ENGINE_INIT{0xffff0005};
inline constexpr PlainHook HOOK_POST_START{0xffff0006};
// Each handler gets a copy of the key of its own.
inline constexpr HookId<ActionCode(KeyCodeData key)> HOOK_MAP_KEY_ACTION{0xffff0007};
// Also runs from a timer at TPL_CALLBACK, in the middle of any POST code.
inline constexpr ContextHook HOOK_POLL_POST_KEYS{0xffff0008};
inline constexpr PlainHook HOOK_BEFORE_LEGACY_BOOT{0xffff0009};
inline constexpr PlainHook HOOK_AFTER_LEGACY_BOOT{0xffff000a};
inline constexpr PlainHook HOOK_BEFORE_UEFI_BOOT{0xffff000b};
inline constexpr PlainHook HOOK_AFTER_UEFI_BOOT{0xffff000c};
inline constexpr PlainHook HOOK_AFTER_SAVE{0xffff000d};
inline constexpr PlainHook HOOK_AFTER_LOAD_DEFAULTS{0xffff000e};
inline constexpr PlainHook HOOK_POST_NO_SETUP_KEY{0xffff000f};
inline constexpr QueryHook HOOK_QUERY_10{0xffff0010};
inline constexpr QueryHook HOOK_QUERY_11{0xffff0011};
inline constexpr QueryHook HOOK_QUERY_12{0xffff0012};
inline constexpr QueryHook HOOK_QUERY_13{0xffff0013};
inline constexpr HookId<void(CHAR16* password, UINTN sizeInBytes)> HOOK_ENCODE_PASSWORD{0xffff0014};
// A handler sets the colours that it cares about.
inline constexpr HookId<void(ColorScheme& colours)> HOOK_GET_COLOURS{0xffff0015};
inline constexpr PlainHook HOOK_KEY_REJECTED{0xffff0016};
inline constexpr PlainHook HOOK_AFTER_LOAD_USER_DEFAULTS{0xffff0017};
inline constexpr PlainHook HOOK_AFTER_DEFAULTS_BUILT{0xffff0018};
inline constexpr PlainHook HOOK_AFTER_LOAD_PREVIOUS{0xffff0019};
inline constexpr PlainHook HOOK_VALUE_CHANGED{0xffff001a};
inline constexpr PlainHook HOOK_BOOT_POPUP_MENU{0xffff001b};
inline constexpr PlainHook HOOK_BOOT_POPUP_SELECTED{0xffff001c};
inline constexpr HookId<void(const VarCacheArray& defaults, const MessageDescriptor* confirmation)>
    HOOK_LOAD_OPTIMAL_DEFAULTS{0xffff001d};
inline constexpr PlainHook HOOK_BEFORE_RESET{0xffff001e};
inline constexpr HookId<ActionCode(const TextPointerEvent* event)> HOOK_MAP_POINTER_ACTION{0xffff001f};
inline constexpr PlainHook HOOK_BEFORE_BOOT_OPTION{0xffff0020};
inline constexpr PlainHook HOOK_POST_SCREEN_READY{0xffff0021};
inline constexpr PlainHook HOOK_SETUP_UI_PREPARE{0xffff0022};
inline constexpr PlainHook HOOK_POST_TEXT_SCREEN_DRAWN{0xffff0023};
inline constexpr ContextHook HOOK_SPARE_24{0xffff0024};
inline constexpr PlainHook HOOK_POST_LOGO_OFF{0xffff0025};
inline constexpr PlainHook HOOK_SETUP_PLATFORM_INIT{0xffff0026};
inline constexpr PlainHook HOOK_SPARE_27{0xffff0027};

// The handlers of one hook. Made by HookHandlers, which checks their types against the hook's.
struct HookRun {
  uint32_t id;
  const void* handlers;
  size_t count;
};

// Gives `function` the type of a hook's handlers. It may leave out the hook's arguments, and return a result that the
// hook has no use for.
template <typename Handler, auto function>
inline constexpr Handler kAsHandler = nullptr;

template <typename Result, typename... Arguments, auto function>
inline constexpr Result (*kAsHandler<Result (*)(Arguments...), function>)(Arguments...) =
    []([[maybe_unused]] Arguments... arguments) -> Result {
  if constexpr (std::is_invocable_v<decltype(function), Arguments...>) {
    return static_cast<Result>(function(arguments...));
  } else {
    return static_cast<Result>(function());
  }
};

template <typename Handler, auto... functions>
inline constexpr Handler kHandlerList[] = {kAsHandler<Handler, functions>..., nullptr};

// One row of HookTable: the functions run in the order given.
template <auto hook, auto... functions>
inline constexpr HookRun HookHandlers{hook.value, kHandlerList<typename decltype(hook)::Handler, functions...>,
                                      sizeof...(functions)};
