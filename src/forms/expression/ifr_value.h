// The values that IFR expressions compute.
#pragma once

#include <optional>

#include "platform/efi/hii.h"
#include "platform/efi/ifr.h"

struct IfrValue {
  static constexpr uint8_t kUndefined = EFI_IFR_TYPE_OTHER;

  uint8_t type = kUndefined;  // an EFI_IFR_TYPE
  uint64_t payload = 0;       // zero-extended; of a string, its id in the package list of the expression

  static constexpr IfrValue Number(uint64_t number) { return {EFI_IFR_TYPE_NUM_SIZE_64, number}; }
  static constexpr IfrValue Boolean(bool truth) { return {EFI_IFR_TYPE_BOOLEAN, truth}; }
  static constexpr IfrValue String(EFI_STRING_ID id) { return {EFI_IFR_TYPE_STRING, id}; }

  bool IsNumber() const { return type <= EFI_IFR_TYPE_NUM_SIZE_64; }
  // Booleans, times and dates can be calculated with, too.
  bool IsNumeric() const { return type <= EFI_IFR_TYPE_DATE; }
  bool IsBoolean() const { return type == EFI_IFR_TYPE_BOOLEAN; }
  bool IsString() const { return type == EFI_IFR_TYPE_STRING; }
  bool IsUndefined() const { return type >= kUndefined; }

  // Only the first byte counts, whatever the type.
  bool IsTrue() const { return static_cast<uint8_t>(payload) != 0; }
  EFI_STRING_ID StringId() const { return static_cast<EFI_STRING_ID>(payload); }

  bool operator==(const IfrValue&) const = default;
};

// Positive, 0 or negative for a > b, a = b, a < b; nothing when they cannot be compared. Numbers are ordered by the
// sign of their difference, so all ones lies below 0. `handle` holds the strings.
std::optional<int64_t> CompareIfrValues(const IfrValue& a, const IfrValue& b, EFI_HII_HANDLE handle);
