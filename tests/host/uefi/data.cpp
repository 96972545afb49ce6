/*
 * Hands byte arrays to callers in the UEFI manner, converts UTF-16 text to UTF-8 or upper case,
 * and loads files from the test machine.
 */
#include "tests/host/uefi/data.h"

#include <algorithm>
#include <fstream>
#include <utility>

#include "tests/host/uefi/run.h"

namespace host {

EFI_STATUS CopyOut(const Bytes& data, UINTN* size, void* buffer) {
  if (size == nullptr) return EFI_INVALID_PARAMETER;
  // Stores the needed size before comparing the caller's old one: 10 bytes against a *size of 4
  // leave 10 there and return EFI_BUFFER_TOO_SMALL, even when buffer is null.
  if (std::exchange(*size, data.size()) < data.size()) return EFI_BUFFER_TOO_SMALL;
  if (buffer == nullptr && !data.empty()) return EFI_INVALID_PARAMETER;
  std::copy(data.begin(), data.end(), static_cast<uint8_t*>(buffer));
  return EFI_SUCCESS;
}

std::string ToUtf8(std::u16string_view text) {
  std::string result;
  for (const char16_t unit : text) {
    const int continuations = unit < 0x80 ? 0 : unit < 0x800 ? 1 : 2;
    constexpr uint8_t kLead[] = {0x00, 0xC0, 0xE0};
    // U+00E9 takes one continuation byte: 0xC0 | 3 gives 0xC3, then 0x80 | 0x29 gives 0xA9.
    result += static_cast<char>(kLead[continuations] | unit >> 6 * continuations);
    for (int i = continuations - 1; i >= 0; --i) result += static_cast<char>(0x80 | (unit >> 6 * i & 0x3F));
  }
  return result;
}

std::u16string ToUpper(std::u16string text) {
  for (char16_t& unit : text) unit -= unit >= u'a' && unit <= u'z' ? u'a' - u'A' : 0;
  return text;
}

Bytes ReadHostFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) Fail("cannot read " + path);
  Bytes content(file.tellg());
  file.seekg(0).read(reinterpret_cast<char*>(content.data()), content.size());
  return content;
}

}  // namespace host
