// Fills the slots of a protocol or service table, which use the UEFI calling convention, with ordinary C++.
#pragma once

#include <optional>
#include <type_traits>

#include "platform/efi/base.h"

namespace host {
namespace detail {

template <typename Callable, typename Result, typename... Arguments>
struct CallableSlot {
  static inline std::optional<Callable> callable;
  static Result EFIAPI Call(Arguments... arguments) { return (*callable)(arguments...); }
};

template <typename Result, typename... Arguments, typename Callable>
auto Keep(Callable callable) {
  static_assert(std::is_class_v<Callable>, "for a function, write Implement<Function>(slot)");
  using Slot = CallableSlot<Callable, Result, Arguments...>;
  Slot::callable.emplace(std::move(callable));
  return Slot::Call;
}

template <auto kFunction, typename Result, typename... Arguments>
Result EFIAPI CallFunction(Arguments... arguments) {
  return kFunction(arguments...);
}

template <typename Class, typename Member>
Class* ClassOf(Member Class::*);

template <auto kMethod, typename Result, typename Protocol, typename... Arguments>
Result EFIAPI CallMethod(Protocol* self, Arguments... arguments) {
  const auto object = (decltype(ClassOf(kMethod)))self;  // only this kind of cast may cross a private base
  return (object->*kMethod)(arguments...);
}

}  // namespace detail

// Implement(protocol.Reset, [&](auto* self, BOOLEAN) { ++resets; return EFI_SUCCESS; });
// A lambda is kept once for its place in the source: run again, that line replaces its earlier captures.
template <typename Callable, typename Result, typename... Arguments>
void Implement(Result(EFIAPI*& slot)(Arguments...), Callable callable) {
  slot = detail::Keep<Result, Arguments...>(std::move(callable));
}

// Implement<Function>(slot), or, in a class derived from the protocol, Implement<&Class::Method>(slot), where the
// method takes the arguments after the protocol pointer.
template <auto kTarget, typename Result, typename... Arguments>
void Implement(Result(EFIAPI*& slot)(Arguments...)) {
  if constexpr (std::is_member_function_pointer_v<decltype(kTarget)>) {
    slot = detail::CallMethod<kTarget, Result>;
  } else {
    slot = detail::CallFunction<kTarget, Result, Arguments...>;
  }
}

// The same for a slot that checks its calls, with a lambda or a function.
template <typename Callable, typename... Arguments>
void Implement(StatusFunction<EFI_STATUS(EFIAPI*)(Arguments...)>& slot, Callable callable) {
  slot = detail::Keep<EFI_STATUS, Arguments...>(std::move(callable));
}

template <auto kFunction, typename... Arguments>
void Implement(StatusFunction<EFI_STATUS(EFIAPI*)(Arguments...)>& slot) {
  slot = detail::CallFunction<kFunction, EFI_STATUS, Arguments...>;
}

}  // namespace host
