#pragma once

#include <cstdint>
#include <utility>

#include "platform/ref_counted.h"

// What a control does when it is activated. The argument is the control's to define: an entry's index, a new value.
class CClickAction : public RefCounted {
 public:
  virtual void Invoke(int64_t argument) = 0;
};

// An action that calls `function(argument)`. Null when memory is short.
template <class Function>
Ref<CClickAction> MakeClickAction(Function function) {
  class CFunctionAction final : public CClickAction {
   public:
    explicit CFunctionAction(Function function) : function_(std::move(function)) {}

    void Invoke(int64_t argument) override {
      const Ref<CClickAction> keepAlive(this);
      function_(argument);
    }

   private:
    Function function_;
  };
  return Ref<CClickAction>::Adopt(new CFunctionAction(std::move(function)));
}
