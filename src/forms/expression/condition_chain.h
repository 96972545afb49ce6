// Finds the SUPPRESS_IF, GRAY_OUT_IF and DISABLE_IF scopes that are open at an opcode.
#pragma once

#include "forms/ifr/opcode.h"

inline bool IsVisibilityCondition(const IfrOpcode* opcode) {
  return IsOpcode(opcode, EFI_IFR_SUPPRESS_IF_OP) || IsOpcode(opcode, EFI_IFR_GRAY_OUT_IF_OP) ||
         IsOpcode(opcode, EFI_IFR_DISABLE_IF_OP);
}

inline bool IsCheckOpcode(const IfrOpcode* opcode) {
  return IsOpcode(opcode, EFI_IFR_INCONSISTENT_IF_OP) || IsOpcode(opcode, EFI_IFR_NO_SUBMIT_IF_OP);
}

// Conditions, the outermost first. Those nested deeper than the capacity are left out.
struct ConditionChain {
  static constexpr size_t kCapacity = 50;

  const IfrOpcode* conditions[kCapacity];
  size_t count = 0;

  const IfrOpcode* const* begin() const { return conditions; }
  const IfrOpcode* const* end() const { return conditions + count; }
};

// The conditions around `target`, from `outermost` inward. Both lie in the same IFR.
ConditionChain FindEnclosingConditions(const IfrOpcode* outermost, const IfrOpcode* target);

void ForgetConditionIndex();
