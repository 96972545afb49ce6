// A text of several lines: the prompt of the record's SUBTITLE opcode, wrapped to the width. It scrolls in a help
// frame.
#pragma once

#include "textui/objects/control_base.h"
#include "textui/text_drawing.h"

struct MemoControl : ControlBase {
  using Base = ControlBase;
  struct Methods : Base::Methods {
    // EFI_INVALID_PARAMETER for a number that is no TextAlignment.
    EFI_NODISCARD EFI_STATUS (*SetJustify)(MemoControl& memo, uint8_t justification);
  };
  static Methods Class;

  [[nodiscard]] EFI_STATUS SetJustify(uint8_t value) { return Slots<Methods>().SetJustify(*this, value); }

  TextAlignment justification = TextAlignment::Centre;
  uint16_t linesDrawn = 0;
  uint16_t scrollOffset = 0;
  uint8_t refreshCountdown = 0;  // in tick actions
};
