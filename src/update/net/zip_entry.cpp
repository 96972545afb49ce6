#include "update/net/zip_entry.h"

#include "lib/status_codes.h"
#include "update/net/zlib_inflate.h"

namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034B50;  // "PK\3\4"

struct [[gnu::packed]] LocalHeader {
  uint32_t signature;
  uint16_t versionNeeded;
  uint16_t flags;
  uint16_t method;
  uint32_t timeAndDate;
  uint32_t crc;
  uint32_t compressedSize;
  uint32_t uncompressedSize;
  uint16_t nameLength;
  uint16_t extraLength;
};
static_assert(sizeof(LocalHeader) == 30);

[[nodiscard]] EFI_STATUS Refuse(const CHAR16* why) {
  StatusCodeDebugPrint(u"%s\n", why);
  return EFI_VOLUME_CORRUPTED;
}

CHAR16 Upper(CHAR16 c) { return c >= u'a' && c <= u'z' ? static_cast<CHAR16>(c - u'a' + u'A') : c; }

}  // namespace

[[nodiscard]] EFI_STATUS UnzipRom(ByteView archive, size_t imageLimit, ZipMember& member) {
  StatusCodeDebugPrint(u"Unzip ROM\n");
  ByteReader in(archive);
  const auto header = in.Read<LocalHeader>();
  const ByteView name = in.Take(header.nameLength);
  in.Skip(header.extraLength);
  const ByteView compressed = in.Take(header.compressedSize);
  if (in.Failed()) return Refuse(u"Zip header does not fit the file");
  if (header.signature != kLocalHeaderSignature) return Refuse(u"Not a zip file");
  // A zero byte would cut the name short, down to nothing at worst.
  if (name.empty() || name.size() > kZipNameLimit || std::find(name.begin(), name.end(), 0) != name.end()) {
    return Refuse(u"Zip member name missing or too long");
  }
  if (header.uncompressedSize == 0 || header.uncompressedSize > imageLimit) return Refuse(u"Zip member size refused");

  PoolPtr<uint8_t[]> output = PoolArray<uint8_t>(header.uncompressedSize);
  if (!output) return EFI_OUT_OF_RESOURCES;
  size_t produced = header.uncompressedSize, consumed = compressed.size();
  const bool inflated = puff(output.get(), &produced, compressed.data(), &consumed) == 0;
  const uint32_t crc = Crc32({output.get(), produced});
  const uint32_t expected = header.crc;
  if (!inflated || produced != header.uncompressedSize || crc != expected) {
    StatusCodeDebugPrint(u"Check CRC32 error: %x != %x\n", expected, crc);
    return EFI_CRC_ERROR;
  }
  StatusCodeDebugPrint(u"Check CRC32 ok!!\n");
  member.data = std::move(output);
  member.size = produced;
  std::fill(std::begin(member.name), std::end(member.name), u'\0');
  std::copy(name.begin(), name.end(), member.name);
  return EFI_SUCCESS;
}

bool IsPlainCapsuleName(const CHAR16* name) {
  constexpr std::u16string_view kSuffix = u".CAP";
  const std::u16string_view text(name);
  if (text.size() <= kSuffix.size() || text.find_first_of(u"\\/:") != std::u16string_view::npos) return false;
  const std::u16string_view suffix = text.substr(text.size() - kSuffix.size());
  return std::equal(suffix.begin(), suffix.end(), kSuffix.begin(), [](CHAR16 a, CHAR16 b) { return Upper(a) == b; });
}
