// One entry of a list template, and the texts that tell it from the others.
#pragma once

#include "forms/records/records.h"
#include "platform/pool.h"
#include "platform/vector.h"

// A copy of the template's control, with opcodes of its own.
class TemplateEntry : public PoolObject {
 public:
  // Makes it a plain copy again. False when memory is short.
  [[nodiscard]] bool CopyFrom(const ControlRecord& source);

  // The constant in the condition that made the source a template.
  void SetNumber(uint16_t number);
  void SetOffset(uint16_t offset);
  // kNoString changes nothing.
  void SetPrompt(EFI_STRING_ID id);
  void SetHelp(EFI_STRING_ID id);

  ControlRecord control{};

 private:
  void Patch(const IfrOpcode* opcode, size_t offset, uint16_t value);

  Vector<uint8_t> ifr_;
};

// Gives a link the name of what it stands for, by its list's kind and its number. Other controls, and a number beyond
// the list, keep the template's texts.
void FillSpecialControlText(TemplateEntry& entry);
