// Input as the text-mode objects receive it, and its one source: the keyboard, merged with a tick of 100 ms.
#pragma once

#include <memory>

#include "base/action_code.h"
#include "platform/events.h"
#include "platform/partners/key_code.h"
#include "platform/pool.h"
#include "platform/scope_exit.h"

enum class InputKind : uint16_t { None = 0, Key = 1, Tick = 2, Pointer = 3 };

struct InputAction {
  InputKind kind = InputKind::None;
  KeyCodeData key;
  uint32_t ticks = 0;  // since the last delivery
  TextPointerEvent pointer;

  bool IsKey() const { return kind == InputKind::Key; }
  // What a key or a pointer event means; ACTION_NONE for anything else.
  ActionCode Code() const;
};

// Is itself the action that it has fetched, which stays pending until it is cleared.
struct ActionObject : InputAction, PoolObject {
  struct Methods {
    EFI_NODISCARD EFI_STATUS (*Create)(ActionObject*& object);
    EFI_NODISCARD EFI_STATUS (*Destroy)(ActionObject* object, bool free);
    EFI_NODISCARD EFI_STATUS (*Get)(ActionObject& object);
    EFI_NODISCARD EFI_STATUS (*Clear)(ActionObject& object);
  };
  static Methods Class;

  // EFI_UNSUPPORTED when 50 ms bring neither a key nor a tick.
  [[nodiscard]] EFI_STATUS Get() { return methods->Get(*this); }
  [[nodiscard]] EFI_STATUS Clear() { return methods->Clear(*this); }

  Methods* methods = nullptr;
  volatile uint32_t tickCounter = 0;
  Event timer;
};

// That of the innermost box that waits for the user; null when none does.
inline constinit ActionObject* CurrentAction = nullptr;

// Makes a new action object the current one until the scope is left. False when memory ran out.
class [[nodiscard]] ActionScope {
 public:
  ActionScope();
  ~ActionScope();

  explicit operator bool() const { return action_ != nullptr; }
  ActionObject& operator*() const { return *action_; }
  ActionObject* operator->() const { return action_; }

 private:
  ActionObject* action_;
  ScopedValue<ActionObject*> current_;
};

// EFI_NOT_READY when no key comes within 50 ms. Keys typed ahead of the one read are dropped.
[[nodiscard]] EFI_STATUS ReadKeyWithTimeout(KeyCodeData& key);
