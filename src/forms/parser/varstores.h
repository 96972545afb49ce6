#pragma once

#include <optional>

#include "forms/records/records.h"
#include "platform/vector.h"

// The variable stores of the formset being parsed, and the variables of the run-time table that stand for them.
class VarstoreMap {
 public:
  explicit VarstoreMap(EFI_HII_HANDLE handle);

  // Makes sure that a variable "Setup" exists under the formset's GUID.
  [[nodiscard]] EFI_STATUS DeclareSetupVariable(const EFI_GUID& formset);
  // VARSTORE, VARSTORE_NAME_VALUE or VARSTORE_EFI.
  [[nodiscard]] EFI_STATUS ParseVarstoreOpcode(const IfrOpcode* opcode);

  // The variable that holds the question's `width` bytes; nothing without memory. A question that has a value but no
  // store gets a private variable, so that it cannot damage another. One with neither gets index 0.
  std::optional<uint32_t> GetQuestionVariableIndex(const IfrOpcode* question, uint16_t width);

 private:
  struct Node {
    EFI_VARSTORE_ID varstoreId;
    uint32_t variableIndex;
  };

  std::optional<uint32_t> NamedValueVariable(uint32_t storeIndex, EFI_STRING_ID nameId, const CHAR16* name,
                                             uint16_t width);
  std::optional<uint32_t> PrivateVariable(EFI_QUESTION_ID questionId, uint16_t width);

  EFI_HII_HANDLE handle_;
  size_t earlierVariables_;
  Vector<Node> nodes_;
};
