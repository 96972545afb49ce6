// Bytes and text as the host keeps them, and how UEFI hands them to a caller.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/efi/base.h"

namespace host {

using Bytes = std::vector<uint8_t>;

inline Bytes CopyBytes(const void* data, size_t size) {
  const auto* first = static_cast<const uint8_t*>(data);
  return {first, first + size};
}

template <typename T>
Bytes ToBytes(const T& value) {
  static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>);
  return CopyBytes(&value, sizeof(value));
}

// With the terminator.
template <typename Char>
Bytes ToBytes(const std::basic_string<Char>& text) {
  return CopyBytes(text.c_str(), (text.size() + 1) * sizeof(Char));
}

inline void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// The usual answer to a caller's buffer: *size becomes the size needed, and the data is copied if it fits.
EFI_STATUS CopyOut(const Bytes& data, UINTN* size, void* buffer);

// From here on, the font and the text console give a character two columns.
inline constexpr CHAR16 kFirstWideCharacter = 0x2E80;

std::string ToUtf8(std::u16string_view text);
// Changes ASCII letters only.
std::u16string ToUpper(std::u16string text);

// A file of the machine that the tests run on. It must exist.
Bytes ReadHostFile(const std::string& path);

}  // namespace host
