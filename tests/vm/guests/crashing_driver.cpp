#include "tests/vm/guest.h"

[[gnu::noipa]] void StepOnTheRake() { __builtin_trap(); }

EFI_STATUS GuestMain() {
  StepOnTheRake();
  return EFI_SUCCESS;
}
