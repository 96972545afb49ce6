// The engine's formatter.
//
//   %s  UTF-16 string       %a %S  ASCII string      %c  character      %g %G  pointer to a GUID      %r  status
//   %d %i %x %X  32-bit number, 64-bit after 'l'     %p  pointer        %%     a percent sign
//
// Numbers take a '0' flag and a width (digits or '*'). Any other conversion character stands for itself.
// Formats come from translations and other drivers, so a conversion without an argument reads 0 or an empty string.
#pragma once

#include <array>
#include <span>
#include <type_traits>

#include "platform/pool.h"

// Every argument takes one 64-bit slot.
using FormatArguments = std::span<const uint64_t>;

template <class T>
uint64_t ToFormatSlot(const T& argument) {
  if constexpr (std::is_array_v<T> || std::is_pointer_v<T> || std::is_null_pointer_v<T>) {
    return reinterpret_cast<uintptr_t>(static_cast<const void*>(argument));
  } else {
    return static_cast<uint64_t>(argument);
  }
}

template <class... Arguments>
std::array<uint64_t, sizeof...(Arguments)> PackFormatArguments(const Arguments&... arguments) {
  return {ToFormatSlot(arguments)...};
}

// `limit` counts characters with the terminator, 0 meaning no limit; longer output is cut.
// Returns the length written, or -1 for a null buffer or format.
INTN FormatUnicodeVa(CHAR16* buffer, UINTN limit, const CHAR16* format, FormatArguments arguments);
// A new string of just the size needed; null for a null format and when memory runs out.
PoolPtr<CHAR16> FormatUnicodeAllocVa(const CHAR16* format, FormatArguments arguments);

template <class... Arguments>
INTN FormatUnicodeN(CHAR16* buffer, UINTN limit, const CHAR16* format, const Arguments&... arguments) {
  return FormatUnicodeVa(buffer, limit, format, PackFormatArguments(arguments...));
}

// The limit is the size of the array or span, so that no call can go without one.
template <class... Arguments>
INTN FormatUnicode(std::span<CHAR16> buffer, const CHAR16* format, const Arguments&... arguments) {
  return buffer.empty() ? -1 : FormatUnicodeN(buffer.data(), buffer.size(), format, arguments...);
}

template <class... Arguments>
PoolPtr<CHAR16> FormatUnicodeAlloc(const CHAR16* format, const Arguments&... arguments) {
  return FormatUnicodeAllocVa(format, PackFormatArguments(arguments...));
}

// Writes the digits least significant first, without a terminator, and returns the last character written.
// Only the low 32 bits count unless `wide`. In radix 10 the value is signed, and a '-' comes last.
CHAR8* IntegerToDigits(uint64_t value, CHAR8* digits, UINTN radix, bool wide);

// Null when the code has no name.
const CHAR8* StatusCodeToName(EFI_STATUS status);
