// The arithmetic of a number field. Numbers are as ReadNumericValue gives them.
#pragma once

#include "gui/controls/base/typed_value.h"

class NumberEntry {
 public:
  NumberEntry(const NumberRange& range, ValueKind kind) : range_(range), kind_(kind) {}

  // The empty text is 0. Nothing for a number that is too large for 64 bits.
  std::optional<uint64_t> Parse(const CHAR16* text) const;
  bool IsInRange(uint64_t number) const;
  // The nearest step at or below a number that is in range.
  uint64_t Snap(uint64_t number) const;
  // Both leave a number as it is when the step would pass the limit.
  uint64_t StepUp(uint64_t number) const;
  uint64_t StepDown(uint64_t number) const;

 private:
  bool IsAtMost(uint64_t a, uint64_t b) const;

  NumberRange range_;
  ValueKind kind_;
};
