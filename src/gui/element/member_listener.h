#pragma once

#include "gui/element/element.h"

// Calls a member function of a widget or a layout, as long as that owner exists.
template <class Owner>
class CMemberListener final : public CUpdateListener {
 public:
  using Action = void (Owner::*)();

  CMemberListener(Owner& owner, Action action) : owner_(&owner), action_(action) {}

  void Invoke() override {
    if (const Ref<Owner> owner{owner_.get()}) (owner.get()->*action_)();
  }

 private:
  WeakRef<Owner> owner_;
  Action action_;
};

// Has `action` called at the end of every pass in which `element` changed in a way that `mask` names. The element owns
// the listener that is returned; null when memory is short.
template <class Owner>
CUpdateListener* Listen(CElement& element, ChangeMask mask, Owner& owner,
                        typename CMemberListener<Owner>::Action action) {
  const auto listener = MakeRef<CMemberListener<Owner>>(owner, action);
  return listener && element.AddChangeListener(*listener, mask) ? listener.get() : nullptr;
}
