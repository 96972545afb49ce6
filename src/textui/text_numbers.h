// Numbers as the text-mode controls show and read them.
#pragma once

#include <array>

#include "platform/efi/base.h"

enum class NumberNotation : uint8_t { Decimal = 10, Hexadecimal = 16, SignedDecimal = 32 };

// At least two digits.
const CHAR16* FormatTwoDigits(uint32_t number, std::array<CHAR16, 10>& buffer);

// Reads up to the first character that is no digit of the base.
uint64_t TextToNumber(const CHAR16* text, NumberNotation base);
