// Where a question's value lies.
#pragma once

#include "forms/records/records.h"

struct StoredField {
  uint32_t variable = 0;
  uint32_t offset = 0;
  uint32_t width = 0;  // 0 for a control that has no value

  bool operator==(const StoredField&) const = default;
};

// An ordered list takes up `listEntries` of its entries, or all that it has room for if those are fewer.
StoredField GetStoredField(const ControlRecord& control, size_t listEntries = SIZE_MAX);
