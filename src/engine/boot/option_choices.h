// The choices of the rows that are made at run time. Each call gives `control`, a copy of a template, opcodes of its
// own (see CopyOpcodeWithOptionRoom); without memory it stays as it was.
#pragma once

#include <cstdint>

struct ControlRecord;
struct EFI_IFR_OP_HEADER;

// Every option that is not hidden, and "Disabled". `defaultIndex` is a position in the option list.
void BuildBootOptionOneOfList(ControlRecord& control, uint16_t defaultIndex);
void BuildDriverOptionOneOfList(ControlRecord& control, uint16_t defaultIndex);

// The question's own first option, which stands for no choice, and every boot or driver option that can be deleted.
void BuildDeletionOneOfList(ControlRecord& control);

// The devices of CurrentLegacyGroup, and "Disabled". The question's offset becomes relative to that group's entries.
void BuildLegacyDeviceOneOfList(ControlRecord& control, uint16_t defaultIndex);

// The setup languages. The control's strings move to the engine's own package.
void BuildLanguageOneOfList(ControlRecord& control);

// The comparison that marks a special control, and the special variable that it tests. Null for any other control.
const EFI_IFR_OP_HEADER* GetSpecialConditionOpcode(const ControlRecord& control, uint32_t& variableIndex);
