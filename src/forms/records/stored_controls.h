// The parts of the setup data that are only read when its pages are linked to their package lists.
#pragma once

#include "forms/records/records.h"
#include "platform/bytes.h"

// A precompiled control. The setup data holds offsets where the record has pointers.
struct StoredControl {
  ControlRecord head;  // without handle and pointers
  ByteView values;
  // From the start of the forms package, its header included; 0 for none.
  uint64_t opcodeOffset;
  uint64_t conditionOffset;
};

// The indices must be those of PrecompiledTables(), which IndexSetupData has checked.
StoredControl GetStoredControl(uint16_t pageId, uint32_t index);
// The control that the root page uses as a spacer when it has none of its own.
StoredControl GetFirstStoredControl();
// The length that the formset's forms package had when the setup data was built.
uint32_t GetStoredPackageLength(uint16_t formsetIndex);
