// What setup data holds, and its stored form.
#pragma once

#include <vector>

#include "forms/records/setup_data.h"

namespace setup_data {

struct Control {
  ControlRecord head{};  // its handle and pointers are not stored
  std::vector<uint8_t> values;
  // From the start of the forms package; 0 for none.
  uint64_t opcodeOffset = 0;
  uint64_t conditionOffset = 0;
};

struct Page {
  PageRecord record{};  // the id and the control count follow from the lists
  std::vector<Control> controls;
};

struct Formset {
  FormsetGuidRecord record{};
  uint32_t packageLength = 0;
};

// The first page and the first formset are the root's.
struct Content {
  std::vector<Page> pages;
  std::vector<Formset> formsets;
  std::vector<VariableRecord> variables;
  std::vector<SpecialVariableRecord> specialVariables;
};

std::vector<uint8_t> Serialize(const Content& content);

// Makes it the setup data of the program in this process. Throws when the program refuses it.
void Install(const Content& content);

}  // namespace setup_data
