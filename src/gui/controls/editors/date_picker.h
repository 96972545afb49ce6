#pragma once

#include "gui/controls/editors/picker.h"

// Month, day and year, of a value of the kind Date, edited in the order in which they are shown.
class CDatePicker : public CPicker {
 protected:
  bool Build() override;

  Values Read(const EFI_TIME& time) const override;
  void Write(const Values& values, EFI_TIME& time) const override;
  Range RangeOf(size_t field, const Values& values) const override;
  const CHAR16* FormatOf(size_t field) const override;
};
