#include "forms/config/config_strings.h"

#include "forms/questions/driver_call.h"
#include "forms/records/records.h"
#include "lib/config_hex.h"
#include "lib/device_path.h"
#include "lib/format.h"
#include "lib/text.h"
#include "platform/protocol.h"

namespace {

constexpr std::u16string_view kGuidKey = u"GUID=";
constexpr CHAR16 kNameKey[] = u"&NAME=";
constexpr CHAR16 kPathKey[] = u"&PATH=";
constexpr CHAR16 kOffsetKey[] = u"&OFFSET=";
constexpr size_t kLongestBlockRequest = std::size(u"&OFFSET=FFFFFFFF&WIDTH=FFFFFFFF") - 1;

using HexDecoder = StatusFunction<EFI_STATUS (*)(uint8_t* destination, UINTN* size, const CHAR16* text, UINTN* digits)>;

[[nodiscard]] EFI_STATUS DecodeInto(MutableBytes buffer, const CHAR16* hex, HexDecoder decode) {
  UINTN size = buffer.size();
  EFI_STATUS status = decode(buffer.data(), &size, hex, nullptr);
  if (status != EFI_BUFFER_TOO_SMALL) {
    std::fill(buffer.begin() + (EFI_ERROR(status) ? 0 : size), buffer.end(), 0);
    return status;
  }

  const auto whole = PoolArray<uint8_t>(size);
  if (!whole) return EFI_OUT_OF_RESOURCES;
  status = decode(whole.get(), &size, hex, nullptr);
  std::copy_n(whole.get(), buffer.size(), buffer.begin());
  return status;
}

// Only a whole key behind the header counts: a short name also occurs among the header's digits, or in a longer name.
const CHAR16* FindNamedValue(const CHAR16* response, const CHAR16* name) {
  const size_t length = StrLength(name);
  const CHAR16* field = FindConfigField(response, kPathKey);
  while ((field = FindConfigField(field, u"&"))) {
    if (StrCompareN(field, name, length) == 0 && field[length] == u'=') return field + length + 1;
  }
  return nullptr;
}

}  // namespace

CHAR16* ConfigText::Extend(size_t count) {
  const size_t length = Length();
  failed_ = failed_ || !characters_.Resize(length + count + 1);
  return failed_ ? nullptr : &characters_[length];
}

void ConfigText::Reserve(size_t length) { failed_ = failed_ || !characters_.Reserve(length + 1); }

void ConfigText::Append(std::u16string_view text) {
  if (CHAR16* room = Extend(text.size())) std::copy(text.begin(), text.end(), room);
}

void ConfigText::AppendBytes(ByteView bytes) {
  if (CHAR16* room = Extend(kDigitsPerByte * bytes.size()))
    IgnoreStatus(BytesToConfigHex(room, bytes.data(), bytes.size()), "the room for the digits was made just before");
}

void ConfigText::AppendName(const CHAR16* name) {
  const size_t digits = kDigitsPerCharacter * StrLength(name);
  UINTN size = (digits + 1) * sizeof(CHAR16);
  if (CHAR16* room = Extend(digits))
    IgnoreStatus(NameToConfigHex(room, &size, name), "the room for the digits was made just before");
}

void ConfigText::AppendBlock(ByteView bytes) {
  const size_t digits = kDigitsPerByte * bytes.size();
  UINTN length = 0;
  if (CHAR16* room = Extend(digits))
    IgnoreStatus(BytesToHexReversed(room, &length, bytes.data(), bytes.size(), digits),
                 "the room for the digits was made just before");
}

void ConfigText::AppendNamedValue(ByteView value) {
  PoolPtr<CHAR16> hex;
  UINTN size = 0;
  failed_ |= EFI_ERROR(ValueToConfigHex(Out(hex), &size, value.data(), value.size()));
  if (hex) Append(hex.get());
}

[[nodiscard]] EFI_STATUS BuildConfigHeader(ConfigText& header, const EFI_GUID& guid, const CHAR16* name,
                                           EFI_HANDLE driver) {
  void* path = nullptr;
  const EFI_STATUS status = gBS->HandleProtocol(driver, &DevicePath::kGuid, &path);
  if (EFI_ERROR(status)) return status;

  const ByteView pathBytes = DevicePathBytes(static_cast<const DevicePath*>(path));
  const size_t nameDigits = name ? kDigitsPerCharacter * StrLength(name) : 0;
  header = {};
  header.Reserve(kGuidKey.size() + kDigitsPerByte * sizeof guid + std::size(kNameKey) - 1 + nameDigits +
                 std::size(kPathKey) - 1 + kDigitsPerByte * pathBytes.size() + kLongestBlockRequest);
  header.Append(kGuidKey);
  header.AppendBytes(BytesOf(guid));
  header.Append(kNameKey);
  if (name) header.AppendName(name);
  header.Append(kPathKey);
  header.AppendBytes(pathBytes);
  return header.Status();
}

[[nodiscard]] EFI_STATUS GetConfigHeader(const VariableRecord& record, ConfigText& header) {
  EFI_HANDLE driver = nullptr;
  const EFI_STATUS status = GetPackageListDriver(record.handle, driver);
  return EFI_ERROR(status) ? status : BuildConfigHeader(header, record.guid, record.name, driver);
}

void AppendOffsetWidth(ConfigText& request, UINTN offset, UINTN width) {
  CHAR16 block[kLongestBlockRequest + 1];
  FormatUnicode(block, u"&OFFSET=%x&WIDTH=%x", offset, width);
  request.Append(block);
}

const CHAR16* FindConfigField(const CHAR16* text, const CHAR16* key) {
  const CHAR16* found = text ? StrFind(text, key) : nullptr;
  return found ? found + StrLength(key) : nullptr;
}

[[nodiscard]] EFI_STATUS ValidateConfigResponse(const CHAR16* response, bool nameValue) {
  if (!response || StrCompareN(response, kGuidKey.data(), kGuidKey.size()) != 0) return EFI_NOT_FOUND;
  const CHAR16* rest = FindConfigField(FindConfigField(response, kNameKey), kPathKey);
  if (!nameValue) {
    for (const CHAR16* key : {kOffsetKey, kConfigWidthKey, kConfigValueKey}) rest = FindConfigField(rest, key);
  }
  return rest ? EFI_SUCCESS : EFI_NOT_FOUND;
}

[[nodiscard]] EFI_STATUS ConfigHexToBuffer(MutableBytes buffer, const CHAR16* hex) {
  return DecodeInto(buffer, hex, HexToBytesReversed);
}

[[nodiscard]] EFI_STATUS ConfigNameValueToBuffer(MutableBytes buffer, const CHAR16* hex) {
  return DecodeInto(buffer, hex, buffer.size() <= sizeof(uint64_t) ? HexToBytesReversed : HexToNameBytes);
}

[[nodiscard]] EFI_STATUS ParseConfigResponse(const CHAR16* response, const CHAR16* valueName, MutableBytes buffer) {
  const EFI_STATUS status = ValidateConfigResponse(response, valueName != nullptr);
  if (EFI_ERROR(status)) return status;
  if (!valueName) return ConfigHexToBuffer(buffer, FindConfigField(response, kConfigValueKey));
  const CHAR16* value = FindNamedValue(response, valueName);
  return value ? ConfigNameValueToBuffer(buffer, value) : EFI_NOT_FOUND;
}

void StripConfigValues(CHAR16* text) {
  constexpr std::u16string_view key = kConfigValueKey;
  CHAR16* kept = text;
  bool inValue = false;
  for (; *text; ++text) {
    if (*text == u'&') inValue = StrCompareN(text, key.data(), key.size()) == 0;
    if (!inValue) *kept++ = *text;
  }
  *kept = 0;
}
