// Building and reading HII configuration strings. Stores run to many KiB, so no text here has a fixed size.
#pragma once

#include <string_view>

#include "platform/bytes.h"
#include "platform/efi/base.h"
#include "platform/vector.h"

struct VariableRecord;

inline constexpr CHAR16 kConfigWidthKey[] = u"&WIDTH=";
inline constexpr CHAR16 kConfigValueKey[] = u"&VALUE=";

// A text that grows. Once memory has run out, nothing more is appended: build it all, then ask Status() once.
class ConfigText {
 public:
  [[nodiscard]] EFI_STATUS Status() const { return failed_ ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS; }
  const CHAR16* Text() const { return characters_.empty() ? u"" : characters_.data(); }
  size_t Length() const { return characters_.empty() ? 0 : characters_.size() - 1; }

  // Makes room for `length` characters in all, so that appending up to there moves nothing.
  void Reserve(size_t length);
  void Append(std::u16string_view text);
  // The bytes in their own order, as in GUID= and PATH=.
  void AppendBytes(ByteView bytes);
  // Four digits for each character, as in NAME=.
  void AppendName(const CHAR16* name);
  // The last byte first, as in VALUE=.
  void AppendBlock(ByteView bytes);
  // The value of a name/value store: a number, or text when it is wider than 8 bytes.
  void AppendNamedValue(ByteView value);

 private:
  // Where the `count` new characters go, with room for a terminator behind them. Null without memory.
  CHAR16* Extend(size_t count);

  Vector<CHAR16> characters_;
  bool failed_ = false;
};

// Replaces `header` by "GUID=...&NAME=...&PATH=...", with room behind it for the block of a request. A null name gives
// no digits.
[[nodiscard]] EFI_STATUS BuildConfigHeader(ConfigText& header, const EFI_GUID& guid, const CHAR16* name,
                                           EFI_HANDLE driver);
[[nodiscard]] EFI_STATUS GetConfigHeader(const VariableRecord& record, ConfigText& header);
void AppendOffsetWidth(ConfigText& request, UINTN offset, UINTN width);

// What follows the first `key` in `text`, or null. Null for a null text too, so that calls can be chained.
const CHAR16* FindConfigField(const CHAR16* text, const CHAR16* key);

// EFI_NOT_FOUND unless the keys of the header, and for a buffer store those of a block, come in their order.
[[nodiscard]] EFI_STATUS ValidateConfigResponse(const CHAR16* response, bool nameValue);

// These three fill the whole buffer: a short value is followed by zeros, and a long one is cut.
[[nodiscard]] EFI_STATUS ConfigHexToBuffer(MutableBytes buffer, const CHAR16* hex);
[[nodiscard]] EFI_STATUS ConfigNameValueToBuffer(MutableBytes buffer, const CHAR16* hex);
// Takes the value called `valueName` out of a driver's response; with null, the first block.
[[nodiscard]] EFI_STATUS ParseConfigResponse(const CHAR16* response, const CHAR16* valueName, MutableBytes buffer);

// Turns a response into a request, in place.
void StripConfigValues(CHAR16* text);
