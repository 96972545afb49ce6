// The HII Config Routing protocol. It shares no code with the driver's own handling of configuration strings.
#include <algorithm>
#include <charconv>

#include "platform/protocol.h"
#include "tests/host/uefi/handles.h"
#include "tests/host/uefi/hii.h"
#include "tests/host/uefi/memory.h"
#include "tests/host/uefi/services.h"

namespace host {
namespace {

using Self = const EFI_HII_CONFIG_ROUTING_PROTOCOL;
using Text = std::u16string_view;

EFI_HII_CONFIG_ROUTING_PROTOCOL gProtocol;

// Takes `key` and its value, up to the next '&', from the front of `text`.
std::optional<Text> TakeField(Text& text, Text key) {
  if (!text.starts_with(key)) return std::nullopt;
  const size_t end = std::min(text.find(u'&', key.size()), text.size());
  const Text value = text.substr(key.size(), end - key.size());
  text.remove_prefix(end);
  return value;
}

// Takes a field of hexadecimal digits. The last two are the first byte.
std::optional<Bytes> TakeHex(Text& text, Text key) {
  const std::optional<Text> field = TakeField(text, key);
  if (!field) return std::nullopt;
  const std::string digits = (field->size() % 2 ? "0" : "") + ToUtf8(*field);
  Bytes bytes;
  for (const char* end = digits.data() + digits.size(); end != digits.data(); end -= 2) {
    if (std::from_chars(end - 2, end, bytes.emplace_back(), 16).ptr != end) return std::nullopt;
  }
  return bytes;
}

std::optional<UINTN> TakeNumber(Text& text, Text key) {
  const std::optional<Bytes> bytes = TakeHex(text, key);
  if (!bytes || bytes->empty()) return std::nullopt;
  uint32_t number = 0;
  std::memcpy(&number, bytes->data(), std::min(bytes->size(), sizeof(number)));
  return number;
}

// Takes "GUID=..&NAME=..&PATH=..", and gives the path.
std::optional<Bytes> TakeHeader(Text& text) {
  if (!TakeField(text, u"GUID=") || !TakeField(text, u"&NAME=")) return std::nullopt;
  std::optional<Bytes> path = TakeHex(text, u"&PATH=");
  if (path) std::reverse(path->begin(), path->end());
  return path;
}

struct Range {
  UINTN offset;
  UINTN width;

  UINTN End() const { return offset + width; }
};

std::optional<Range> TakeRange(Text& text) {
  const std::optional<UINTN> offset = TakeNumber(text, u"&OFFSET=");
  const std::optional<UINTN> width = TakeNumber(text, u"&WIDTH=");
  return offset && width ? std::optional(Range{*offset, *width}) : std::nullopt;
}

void Reach(EFI_STRING* progress, Text rest) { *progress = const_cast<CHAR16*>(rest.data()); }

EFI_STATUS BlockToConfig(Self*, const CHAR16* request, const uint8_t* block, UINTN size, EFI_STRING* response,
                         EFI_STRING* progress) {
  if (progress == nullptr || response == nullptr || request == nullptr || block == nullptr)
    return EFI_INVALID_PARAMETER;
  *response = nullptr;
  Text rest = request;
  Reach(progress, rest);
  if (!TakeHeader(rest)) return EFI_INVALID_PARAMETER;
  std::u16string result(request, rest.data());
  for (Reach(progress, rest); !rest.empty(); Reach(progress, rest)) {
    const std::optional<Range> range = TakeRange(rest);
    if (!range) return EFI_INVALID_PARAMETER;
    if (range->End() > size) return EFI_DEVICE_ERROR;
    result.append(*progress, rest.data() - *progress).append(u"&VALUE=");
    constexpr Text kDigits = u"0123456789abcdef";
    for (UINTN i = range->End(); i-- > range->offset;) result += {kDigits[block[i] >> 4], kDigits[block[i] & 0xF]};
  }
  return ReturnInPool(ToBytes(result), response);
}

// On success *size is, as the standard has it, the index of the last byte changed.
EFI_STATUS ConfigToBlock(Self*, const CHAR16* response, uint8_t* block, UINTN* size, EFI_STRING* progress) {
  if (progress == nullptr || response == nullptr || size == nullptr) return EFI_INVALID_PARAMETER;
  Text rest = response;
  Reach(progress, rest);
  if (!TakeHeader(rest)) return EFI_INVALID_PARAMETER;
  UINTN needed = 0;
  for (Reach(progress, rest); !rest.empty(); Reach(progress, rest)) {
    const std::optional<Range> range = TakeRange(rest);
    std::optional<Bytes> value = TakeHex(rest, u"&VALUE=");
    if (!range || !value) return EFI_INVALID_PARAMETER;
    needed = std::max(needed, range->End());
    if (block == nullptr || range->End() > *size) continue;
    value->resize(range->width);
    std::copy(value->begin(), value->end(), block + range->offset);
  }
  if (needed > *size || block == nullptr) {
    *size = needed;
    return block != nullptr ? EFI_BUFFER_TOO_SMALL : EFI_INVALID_PARAMETER;
  }
  *size = needed - 1;
  return EFI_SUCCESS;
}

EFI_HII_CONFIG_ACCESS_PROTOCOL* FindDriver(const Bytes& path) {
  for (EFI_HANDLE handle : HandlesOf(EFI_HII_CONFIG_ACCESS_PROTOCOL::kGuid)) {
    if (DevicePath(HandleProtocol<EFI_DEVICE_PATH_PROTOCOL>(handle)).bytes() == path) {
      return HandleProtocol<EFI_HII_CONFIG_ACCESS_PROTOCOL>(handle);
    }
  }
  return nullptr;
}

// Hands each stretch of `text` that has a header of its own to the driver that it names.
template <typename Call>
EFI_STATUS ForEachDriver(const CHAR16* text, EFI_STRING* progress, Call call) {
  if (text == nullptr || progress == nullptr) return EFI_INVALID_PARAMETER;
  for (Text rest = text;; rest.remove_prefix(1)) {
    Reach(progress, rest);
    const std::u16string part(rest.substr(0, rest.find(u"&GUID=")));
    Text body = part;
    const std::optional<Bytes> path = TakeHeader(body);
    if (!path) return EFI_INVALID_PARAMETER;
    auto* driver = FindDriver(*path);
    if (driver == nullptr) return EFI_NOT_FOUND;
    EFI_STRING reached = nullptr;
    if (const EFI_STATUS status = call(driver, part.c_str(), &reached); EFI_ERROR(status)) {
      if (reached != nullptr) *progress += reached - part.c_str();
      return status;
    }
    rest.remove_prefix(part.size());
    Reach(progress, rest);
    if (rest.empty()) return EFI_SUCCESS;
  }
}

EFI_STATUS ExtractConfig(Self*, const CHAR16* request, EFI_STRING* progress, EFI_STRING* results) {
  if (results == nullptr) return EFI_INVALID_PARAMETER;
  *results = nullptr;
  std::u16string all;
  const EFI_STATUS status =
      ForEachDriver(request, progress, [&](auto* driver, const CHAR16* part, EFI_STRING* reached) {
        EFI_STRING answer = nullptr;
        const EFI_STATUS extracted = driver->ExtractConfig(driver, part, reached, &answer);
        if (EFI_ERROR(extracted)) return extracted;
        all.append(all.empty() ? u"" : u"&").append(answer);
        return gBS->FreePool(answer);
      });
  return EFI_ERROR(status) ? status : ReturnInPool(ToBytes(all), results);
}

EFI_STATUS RouteConfig(Self*, const CHAR16* configuration, EFI_STRING* progress) {
  return ForEachDriver(configuration, progress, [](auto* driver, const CHAR16* part, EFI_STRING* reached) {
    return driver->RouteConfig(driver, part, reached);
  });
}

}  // namespace

void StartConfigRouting() {
  Implement<ExtractConfig>(gProtocol.ExtractConfig);
  Implement<RouteConfig>(gProtocol.RouteConfig);
  Implement<BlockToConfig>(gProtocol.BlockToConfig);
  Implement<ConfigToBlock>(gProtocol.ConfigToBlock);
  Install(&gProtocol);
}

}  // namespace host
