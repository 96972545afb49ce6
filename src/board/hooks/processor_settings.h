// The processor maker's settings for the family-17h parts, as setup found them when it last opened.
#pragma once

#include "lib/variables.h"

// A family-17h model range: models 00h to 0Fh, or 10h to 1Fh.
struct ModelRangeSettings {
  VariableData settings;  // null when the part is not of the range or the variable is absent
  bool fitted = false;    // the processor is of this range
};

const ModelRangeSettings& Model00Settings();
const ModelRangeSettings& Model10Settings();
