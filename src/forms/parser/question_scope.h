// What the opcodes in a control's scope say about it.
#pragma once

#include "forms/records/records.h"
#include "platform/bytes.h"
#include "platform/vector.h"

// The values point into the package, or into `texts`, and may be shorter or longer than `width`.
struct QuestionDefaults {
  uint16_t width = 0;  // 0 when there is no default
  ByteView standard;
  ByteView manufacturing;
  Vector<ControlRecord::FurtherDefault> further;
  Vector<PoolPtr<CHAR16>> texts;
};

struct QuestionScope {
  uint32_t flags = 0;  // for the ControlRecord
  EFI_STRING_ID devicePath = 0;
  uint16_t storageWidth = 0;  // also of an ordered list
  uint16_t opcodeCount = 0;
  bool hasChecks = false;
  bool hasReadWrite = false;
  QuestionDefaults defaults;
};

// `condition` is the one around the control. False without memory.
[[nodiscard]] bool ParseQuestionDefaults(EFI_HII_HANDLE handle, const IfrOpcode* control, const IfrOpcode* condition,
                                         QuestionScope& scope);

// Fills in the values behind a record that was made with their width and count.
void StoreDefaults(const QuestionDefaults& defaults, ControlRecord& record);

// A switch, when the check box's scope asks for one.
ControlType GetCheckboxControlType(const ControlRecord& control);
