#pragma once

#include "forms/ifr/opcode.h"

// Where a reference leads. What its opcode is too short to say is 0.
struct Reference {
  uint16_t formId;
  uint16_t questionId;
  EFI_GUID formset;
  uint16_t devicePath;  // a string id

  bool LeavesFormset(const EFI_GUID& own) const { return formset != EFI_GUID{} && formset != own; }
};

inline Reference ReadReference(const IfrOpcode* ref) {
  return {ReadField<uint16_t>(ref, offsetof(EFI_IFR_REF4, FormId)),
          ReadField<uint16_t>(ref, offsetof(EFI_IFR_REF4, QuestionId)),
          ReadField<EFI_GUID>(ref, offsetof(EFI_IFR_REF4, FormSetId)),
          ReadField<uint16_t>(ref, offsetof(EFI_IFR_REF4, DevicePath))};
}
