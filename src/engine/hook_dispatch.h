// Runs the handlers that HookTable lists for a hook, in order. `fallback` runs instead only when the hook is not
// listed.
#pragma once

#include "engine/hook_table.h"

// Null when the hook is not listed.
const HookRun* FindHookEntries(uint32_t id);

// Gives each handler to `call`.
template <typename Signature, typename Call>
void ForEachHookHandler(HookId<Signature> hook, Signature* fallback, Call call) {
  if (const HookRun* run = FindHookEntries(hook.value)) {
    for (Signature* handler : std::span(static_cast<Signature* const*>(run->handlers), run->count)) call(handler);
  } else if (fallback) {
    call(fallback);
  }
}

template <typename... Arguments>
void CallHookWithArgs(HookId<void(Arguments...)> hook, typename HookId<void(Arguments...)>::Handler fallback,
                      std::type_identity_t<Arguments>... arguments) {
  ForEachHookHandler(hook, fallback, [&](auto handler) { handler(arguments...); });
}

inline void CallHook(PlainHook hook, PlainHook::Handler fallback = nullptr) { CallHookWithArgs(hook, fallback); }

// The last handler's result; zero without any.
template <typename Result, typename Argument>
Result CallHookQuery(HookId<Result(Argument)> hook, typename HookId<Result(Argument)>::Handler fallback,
                     std::type_identity_t<Argument> argument) {
  Result result{};
  ForEachHookHandler(hook, fallback, [&](auto handler) { result = handler(argument); });
  return result;
}
