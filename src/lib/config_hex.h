// The hexadecimal forms of the GUID=, NAME=, PATH= and VALUE= fields of HII configuration strings.
#pragma once

#include "platform/efi/base.h"

// A byte takes two digits, and a character of a name four.
inline constexpr size_t kDigitsPerByte = 2;
inline constexpr size_t kDigitsPerCharacter = 4;

// 0 to 15, or -1 when it is no hexadecimal digit.
int HexDigitValue(CHAR16 character);

// Both read the leading hexadecimal digits of `text`; `digits` (optional) gets their count. `*size` is the room going
// in and the bytes needed coming out, also with EFI_BUFFER_TOO_SMALL.
// One number, stored little-endian.
[[nodiscard]] EFI_STATUS HexToBytesReversed(uint8_t* destination, UINTN* size, const CHAR16* text,
                                            UINTN* digits = nullptr);
// UTF-16 characters of four digits each. A shorter last group gives zero bytes.
[[nodiscard]] EFI_STATUS HexToNameBytes(uint8_t* destination, UINTN* size, const CHAR16* text, UINTN* digits = nullptr);

// Upper-case digits, last byte first, that end at text[end]; `*textLength` becomes end + 1.
[[nodiscard]] EFI_STATUS BytesToHexReversed(CHAR16* text, UINTN* textLength, const uint8_t* data, UINTN length,
                                            UINTN end);

// A new upper-case string that the caller frees. Up to 8 bytes are a little-endian number; more are UTF-16 text.
[[nodiscard]] EFI_STATUS ValueToConfigHex(CHAR16** text, UINTN* textSize, const uint8_t* value, UINTN width);

// Four lower-case digits per character. `*textSize` is the room in bytes going in, and the size asked for coming out:
// 8 bytes per character and the terminator.
[[nodiscard]] EFI_STATUS NameToConfigHex(CHAR16* text, UINTN* textSize, const CHAR16* name);

// Lower-case digits, bytes in their own order. `text` needs 2 x length + 1 characters.
[[nodiscard]] EFI_STATUS BytesToConfigHex(CHAR16* text, const uint8_t* data, UINTN length);
