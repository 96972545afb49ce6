// Turns the opcodes of one form into controls.
#pragma once

#include "forms/parser/varstores.h"
#include "forms/records/table_store.h"

// What a form takes from its formset.
struct FormsetContext {
  EFI_HII_HANDLE handle;
  bool reuseRemoved;  // the places of removed pages and controls may be taken
  VarstoreMap varstores;
  const IfrOpcode* condition = nullptr;  // around whole forms
};

// A page that is not in the tables yet. Its references have no targets.
struct ParsedForm {
  PageRecord page{};
  ControlList controls;
};

// Adds the controls in the scope of a FORM or FORM_MAP to `form`, and the flags that they give to its page.
[[nodiscard]] EFI_STATUS ParseFormOpcodes(FormsetContext& formset, const IfrOpcode* formOpcode, ParsedForm& form);

// The type of the control that an opcode makes; None when it is no statement, question or rule.
ControlType ControlTypeOf(const IfrOpcode* opcode);

// Follows the outermost of a nest of conditions through a walk.
class OuterCondition {
 public:
  const IfrOpcode* Get() const { return opcode_; }

  // For every opcode of the walk whose scope is not skipped.
  void Pass(const IfrOpcode* opcode) {
    const bool opens = opcode->OpCode == EFI_IFR_SUPPRESS_IF_OP || opcode->OpCode == EFI_IFR_GRAY_OUT_IF_OP ||
                       opcode->OpCode == EFI_IFR_DISABLE_IF_OP;
    if (!opcode_ && opens) opcode_ = opcode;
    if (opcode_) depth_ += DepthChange(opcode);
    if (depth_ == 0) opcode_ = nullptr;
  }

 private:
  const IfrOpcode* opcode_ = nullptr;
  int depth_ = 0;
};
