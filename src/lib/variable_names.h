// The names of all UEFI variables.
#pragma once

#include <optional>
#include <string_view>

#include "platform/vector.h"

// for (VariableNameScan scan; scan.Next();) Use(scan.Name());
// Creating or deleting a variable meanwhile may end the scan early.
class VariableNameScan {
 public:
  // False after the last name, and without memory.
  bool Next();
  // Whether the scan has ended because it had seen every name.
  bool IsComplete() const { return complete_; }
  const CHAR16* Name() const { return name_.data(); }

 private:
  Vector<CHAR16> name_;
  EFI_GUID vendor_{};
  bool complete_ = false;
};

// The number in a name such as Boot001F: `prefix` and four hexadecimal digits, both in either case.
std::optional<uint16_t> ParseNumberedName(std::u16string_view name, std::u16string_view prefix);
