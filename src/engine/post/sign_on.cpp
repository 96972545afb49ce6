#include "engine/post/sign_on.h"

#include <algorithm>

#include "engine/post/post_messages.h"
#include "forms/strings/hii_strings.h"
#include "forms/strings/languages.h"
#include "lib/firmware_file.h"
#include "lib/format.h"
#include "lib/text.h"
#include "platform/partners/platform_version.h"
#include "platform/protocol.h"
#include "string_ids.h"

namespace {

// All four are shown as hexadecimal numbers.
constexpr uint32_t kMajorVersion = 0x2;
constexpr uint32_t kMinorVersion = 0x17;
constexpr uint32_t kBuildNumber = 0x1246;
constexpr uint32_t kBuildYear = 0x2018;

constexpr EFI_GUID kSignOnFile = "A59A0056-3341-44B5-9C9C-6D76F7673817"_guid;

// Two terminated ASCII lines follow.
struct SignOnHeader {
  static constexpr EFI_GUID kSubtype = "2EBE0275-6458-4AF9-91ED-D3F4EDB100AA"_guid;
  static constexpr std::string_view kSignature = "$SGN$";
  static constexpr uint8_t kOldestVersion = 2;

  EFI_GUID subtype;
  char signature[5];
  uint8_t version;
  uint8_t reserved[2];

  bool IsValid() const {
    return subtype == kSubtype && std::string_view(signature, sizeof(signature)) == kSignature &&
           version >= kOldestVersion;
  }
};
static_assert(sizeof(SignOnHeader) == 24);

// Where the numbers stand in the board's version text, and in the version line.
struct VersionField {
  size_t inText;
  size_t inLine;
  size_t length;
};
constexpr VersionField kVersionFields[] = {{0, 8, 1}, {2, 10, 2}, {5, 13, 4}, {10, 33, 4}};
constexpr VersionField kLastField = std::end(kVersionFields)[-1];

PoolPtr<CHAR16> FormatVersionLine(const CHAR16* format) {
  return FormatUnicodeAlloc(format, kMajorVersion, kMinorVersion, kBuildNumber, kBuildYear);
}

// The board's version text, when it is long enough to hold every field.
const CHAR16* BoardVersionText() {
  const auto* platform = LocateProtocol<PlatformVersionProtocol>();
  const CHAR16* version = platform ? platform->GetVersionText(PlatformVersionProtocol::kSetupVersionId) : nullptr;
  return version && StrLength(version) >= kLastField.inText + kLastField.length ? version : nullptr;
}

// The format's four numbers ("%x.%02x.%04x (%04x)") written as the fields of the board's version text, without the
// blanks that fill them. Null for a format of other conversions.
PoolPtr<CHAR16> FormatWithBoardVersion(const CHAR16* format, const CHAR16* version) {
  constexpr size_t kLineLimit = 160;
  CHAR16 line[kLineLimit + 1];
  size_t length = 0, field = 0;
  const auto append = [&](CHAR16 c) { return length < kLineLimit ? (line[length++] = c, true) : false; };
  for (const CHAR16* c = format; *c; ++c) {
    if (*c != u'%' || c[1] == u'%') {
      if (!append(*c)) return nullptr;
      c += *c == u'%';
      continue;
    }
    while (c[1] >= u'0' && c[1] <= u'9') ++c;
    if ((c[1] != u'x' && c[1] != u'X') || field == std::size(kVersionFields)) return nullptr;
    ++c;
    const VersionField& taken = kVersionFields[field++];
    size_t end = taken.length;
    while (end > 0 && version[taken.inText + end - 1] == u' ') --end;
    for (size_t i = 0; i < end; ++i) {
      if (!append(version[taken.inText + i])) return nullptr;
    }
  }
  line[length] = 0;
  return DuplicateString(line);
}

// The sign-on names the firmware as the board does, when the board says.
PoolPtr<CHAR16> FormatSignOnLine(const CHAR16* format) {
  if (!format) return nullptr;
  const CHAR16* version = BoardVersionText();
  PoolPtr<CHAR16> line = version ? FormatWithBoardVersion(format, version) : nullptr;
  return line ? std::move(line) : FormatVersionLine(format);
}

void WriteLine(const PoolPtr<CHAR16>& line) {
  if (line && *line) IgnoreStatus(WritePostMessage(line.get(), true), "the screen shows what it can");
}

bool WriteSignOnRecord(ByteView record) {
  ByteReader in(record);
  const auto header = in.Read<SignOnHeader>();
  const std::string_view first = in.ReadAsciiString();
  const std::string_view second = in.ReadAsciiString();
  if (in.Failed() || !header.IsValid()) return false;
  WriteLine(FormatSignOnLine(AsciiToUnicodeDuplicate(first.data()).get()));
  WriteLine(AsciiToUnicodeDuplicate(second.data()));
  return true;
}

// `rewrite` takes the string's text in one language and gives its new text, or null to leave it.
template <class Rewrite>
void RewriteInEveryLanguage(EFI_STRING_ID id, Rewrite rewrite) {
  for (const SetupLanguageEntry& language : SetupLanguageCodes()) {
    auto text = GetHiiString(kEngineStrings, id, language.wideCode.get());
    if (text) text = rewrite(text.get());
    if (text) SetHiiStringForLanguage(kEngineStrings, id, language.wideCode.get(), text.get());
  }
}

// The line with the engine's own numbers turned back into the conversions that wrote them, so that a language whose
// words before the version are longer or shorter than English takes the board's numbers as well. Null when the line
// does not hold them.
PoolPtr<CHAR16> AsVersionFormat(const CHAR16* line) {
  const PoolPtr<CHAR16> version = FormatUnicodeAlloc(u"%x.%02x.%04x", kMajorVersion, kMinorVersion, kBuildNumber);
  const PoolPtr<CHAR16> year = FormatUnicodeAlloc(u"%04x", kBuildYear);
  if (!version || !year) return nullptr;
  const std::u16string_view text(line);
  const size_t versionAt = text.find(version.get());
  if (versionAt == text.npos || text.find(u'%') != text.npos) return nullptr;
  const size_t afterVersion = versionAt + StrLength(version.get());
  const size_t yearAt = text.find(year.get(), afterVersion);
  if (yearAt == text.npos) return nullptr;
  constexpr std::u16string_view kVersionConversions = u"%x.%02x.%04x", kYearConversion = u"%04x";
  PoolPtr<CHAR16> format = PoolString(text.size() + kVersionConversions.size() + kYearConversion.size());
  if (!format) return nullptr;
  CHAR16* out = std::copy_n(line, versionAt, format.get());
  out = std::copy(kVersionConversions.begin(), kVersionConversions.end(), out);
  out = std::copy(line + afterVersion, line + yearAt, out);
  out = std::copy(kYearConversion.begin(), kYearConversion.end(), out);
  std::copy(line + yearAt + StrLength(year.get()), line + text.size(), out);
  return format;
}

PoolPtr<CHAR16> WithVersionOf(const CHAR16* version, const CHAR16* line) {
  if (const PoolPtr<CHAR16> format = AsVersionFormat(line)) return FormatWithBoardVersion(format.get(), version);
  if (StrLength(line) < kLastField.inLine + kLastField.length) return nullptr;
  auto patched = DuplicateString(line);
  if (!patched) return nullptr;
  for (const VersionField& field : kVersionFields) {
    std::copy_n(version + field.inText, field.length, patched.get() + field.inLine);
  }
  return patched;
}

}  // namespace

void WriteSignOnMessages() {
  for (UINTN instance = 0;; ++instance) {
    const FirmwareSection section = ReadFvSection(kSignOnFile, EFI_SECTION_FREEFORM_SUBTYPE_GUID, instance);
    if (!section) break;
    if (WriteSignOnRecord(section.Bytes())) return;
  }
  WriteLine(FormatSignOnLine(GetHiiString(kEngineStrings, STR_VERSION_LINE).get()));
}

void UpdateVersionString() {
  RewriteInEveryLanguage(STR_VERSION_LINE, FormatVersionLine);
  RewriteInEveryLanguage(STR_TITLE_LINE, [](const CHAR16* format) { return FormatUnicodeAlloc(format, kBuildYear); });
}

void PatchSignOnStrings() {
  const CHAR16* version = BoardVersionText();
  if (!version) return;
  RewriteInEveryLanguage(STR_VERSION_LINE, [version](const CHAR16* line) { return WithVersionOf(version, line); });
}
