// UTF-16 and ASCII strings. Lengths count characters, without the terminator.
// Whatever returns a new string gives null for a null argument and when memory runs out.
#pragma once

#include <span>
#include <string_view>

#include "platform/bytes.h"
#include "platform/pool.h"

size_t StrLength(const CHAR16* text);
// In bytes, with the terminator.
inline size_t StrSize(const CHAR16* text) { return (StrLength(text) + 1) * sizeof(CHAR16); }

// 0, or the difference of the first unequal pair among the first `count` characters.
INTN StrCompareN(const CHAR16* a, const CHAR16* b, UINTN count);
inline bool StrEqual(const CHAR16* a, const CHAR16* b) { return StrCompareN(a, b, SIZE_MAX) == 0; }

// The first place where `pattern` occurs, or null. An empty pattern matches at the start.
const CHAR16* StrFind(const CHAR16* text, const CHAR16* pattern);
inline CHAR16* StrFind(CHAR16* text, const CHAR16* pattern) {
  return const_cast<CHAR16*>(StrFind(static_cast<const CHAR16*>(text), pattern));
}

// Copies as much as fits, and terminates it.
void StrCopy(std::span<CHAR16> destination, std::u16string_view source);
// The caller provides the room.
void StrAppend(CHAR16* destination, const CHAR16* source);
void TrimTrailingBlanks(CHAR16* text);

PoolPtr<CHAR16> DuplicateString(const CHAR16* text);
PoolPtr<CHAR16> DuplicateString(std::u16string_view text);
// From UTF-16 at any alignment, such as ByteReader::ReadUtf16String gives.
PoolPtr<CHAR16> StrFromBytes(ByteView utf16);
PoolPtr<CHAR8> AsciiStrDuplicate(const CHAR8* text);
PoolPtr<CHAR16> AsciiToUnicodeDuplicate(const CHAR8* text);
// Keeps the low byte of each character.
PoolPtr<CHAR8> UnicodeToAsciiDuplicate(const CHAR16* text);

// Visits exactly `count` characters, whatever they hold, and changes only a to z.
void UpperCaseAscii(CHAR16* text, size_t count);

// For secrets: the compiler may not drop these writes.
void WipeBytes(void* data, size_t size);
void WipeAndFreeString(CHAR16** slot);

// A password: wiped before it is freed.
struct SecretDeleter {
  void operator()(CHAR16* text) const { WipeAndFreeString(&text); }
};
using SecretString = std::unique_ptr<CHAR16, SecretDeleter>;

// 0, or the difference of the first unequal pair, each byte taken as signed.
INTN CompareBytes(const void* a, const void* b, UINTN size);

// Reads blanks, a sign and decimal digits, and saturates. `end` (optional) gets the place behind the digits.
int32_t UnicodeToInteger(const CHAR16* text, const CHAR16** end = nullptr);

// A colour escape is ESC '[' ... 'm'.
inline constexpr CHAR16 kEscapeCharacter = 0x1B;
inline constexpr size_t kColourEscapeArea = 12;

// Leaves the last escape of `text` in `area`, terminated, and cut if need be. Without one, `area` is untouched.
void GetColourEscape(const CHAR16* text, std::span<CHAR16, kColourEscapeArea> area);
// Also removes escapes whose ESC is spelt out as \x1b. One that is never closed takes the rest of the text with it.
PoolPtr<CHAR16> StripColourEscapes(const CHAR16* text);
PoolPtr<CHAR16> StripColourEscapes(std::u16string_view text);
// The length of the escape, in either form, with which `text` begins; 0 when there is none.
size_t ColourEscapeLength(std::u16string_view text);
