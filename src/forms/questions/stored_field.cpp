#include "forms/questions/stored_field.h"

#include "forms/ifr/opcode_fields.h"
#include "forms/ifr/option_list.h"

StoredField GetStoredField(const ControlRecord& control, size_t listEntries) {
  StoredField field{control.variableIndex, GetQuestionOffset(control), GetQuestionWidth(control.opcode)};
  if (control.type == ControlType::OrderedList) {
    const auto entry = GetOptionValueWidth(control);
    const size_t room = ReadOpcode<EFI_IFR_ORDERED_LIST>(control.opcode).MaxContainers;
    field.width = entry ? entry->width * std::min(listEntries, room) : 0;
  }
  return field;
}
