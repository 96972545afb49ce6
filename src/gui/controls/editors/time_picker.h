#pragma once

#include "gui/controls/editors/picker.h"

// Hour, minute and second, of a value of the kind Time.
class CTimePicker : public CPicker {
 protected:
  Values Read(const EFI_TIME& time) const override;
  void Write(const Values& values, EFI_TIME& time) const override;
  Range RangeOf(size_t field, const Values& values) const override;
  const CHAR16* FormatOf(size_t field) const override;
};
