/*
 * Builds zip archives in memory and checks what UnzipRom makes of them, then checks which names
 * IsPlainCapsuleName accepts. Member describes one archive, and its Archive method runs the data
 * through Deflate and writes the header with Put16 and Put32, so that a test states just the
 * fields that depart from a good archive. The compressed bytes and the expected CRC come from zlib
 * itself, which makes zlib the reference for the code under test. Each damaged archive must give
 * its exact status and leave the output without data or name.
 */
#include "update/net/zip_entry.h"

#include <zlib.h>

#include <string>
#include <vector>

#include "tests/host/support/firmware_fixture.h"
#include "update/net/zlib_inflate.h"

namespace {

using Bytes = std::vector<uint8_t>;

class ZipEntry : public FirmwareTest {};

// Negative window bits make zlib write a raw deflate stream without its own header and checksum,
// which is the form a zip member holds. The buffer has the size deflateBound gives, so one call
// with Z_FINISH completes the stream; total_out then trims the unused end.
Bytes Deflate(const Bytes& data) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  Bytes out(deflateBound(&stream, data.size()));
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

void Put16(Bytes& out, uint32_t value) { out.insert(out.end(), {uint8_t(value), uint8_t(value >> 8)}); }
// Low half first, and Put16 writes the low byte first, so 0x04034B50 becomes the bytes 50 4B 03
// 04.
void Put32(Bytes& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// An optional left empty is filled in from the real data. One that is set changes the header field
// alone; the data and its compressed bytes stay as they are, which is how a header comes to
// contradict its contents.
struct Member {
  std::string name = "NIMBO-T610M-W.CAP";
  Bytes data;
  uint32_t signature = 0x04034B50;
  std::optional<uint32_t> crc;
  std::optional<uint32_t> uncompressedSize;
  std::optional<uint32_t> compressedSize;
  Bytes extra = {0xAA, 0xBB, 0xCC};

  // The fixed fields add up to 30 bytes, followed by the name, the extra bytes and the compressed
  // data.
  Bytes Archive() const {
    const Bytes compressed = Deflate(data);
    Bytes out;
    Put32(out, signature);
    Put16(out, 20);
    Put16(out, 0);
    Put16(out, 8);
    Put32(out, 0);
    Put32(out, crc.value_or(uint32_t(crc32(0, data.data(), uInt(data.size())))));
    Put32(out, compressedSize.value_or(uint32_t(compressed.size())));
    Put32(out, uncompressedSize.value_or(uint32_t(data.size())));
    Put16(out, uint32_t(name.size()));
    Put16(out, uint32_t(extra.size()));
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), extra.begin(), extra.end());
    out.insert(out.end(), compressed.begin(), compressed.end());
    Put32(out, 0x02014B50);  // where a central directory would start
    return out;
  }
};

Bytes Image(size_t size) {
  Bytes image(size);
  // The quotient at / 300 shifts the pattern as it goes, since at * 7 alone would repeat every 256
  // bytes.
  for (size_t at = 0; at < size; ++at) image[at] = uint8_t(at * 7 + at / 300);
  return image;
}

TEST_F(ZipEntry, TheFirstMemberInflatesAndKeepsItsName) {
  const Member member{.data = Image(3 * 1024 * 1024 + 5)};  // several pieces of inflate
  ZipMember out;
  ASSERT_EQ(UnzipRom(member.Archive(), 64 << 20, out), EFI_SUCCESS);
  ASSERT_EQ(out.size, member.data.size());
  EXPECT_TRUE(std::equal(member.data.begin(), member.data.end(), out.data.get()));
  EXPECT_EQ(std::u16string(out.name), u"NIMBO-T610M-W.CAP");
  EXPECT_EQ(Crc32({out.data.get(), out.size}), uint32_t(crc32(0, member.data.data(), uInt(member.data.size()))));
}

TEST_F(ZipEntry, DamagedArchivesAreRefusedWithNothingKept) {
  const Bytes image = Image(5000);
  struct Case {
    const char* what;
    Member member;
    EFI_STATUS expected;
    // Zero leaves the archive whole. The case with 29 stops one byte short of the 30-byte fixed
    // header.
    size_t cut = 0;
  };
  const Case cases[] = {
      {"wrong CRC", {.data = image, .crc = 0x12345678}, EFI_CRC_ERROR},
      {"sizes of a data descriptor",
       {.data = image, .crc = 0, .uncompressedSize = 0, .compressedSize = 0},
       EFI_VOLUME_CORRUPTED},
      {"output larger than said", {.data = image, .uncompressedSize = 4999}, EFI_CRC_ERROR},
      {"output smaller than said", {.data = image, .uncompressedSize = 5001}, EFI_CRC_ERROR},
      {"deflate data cut", {.data = image, .compressedSize = 10}, EFI_CRC_ERROR},
      {"no signature", {.data = image, .signature = 0x04034B51}, EFI_VOLUME_CORRUPTED},
      {"no name", {.name = "", .data = image}, EFI_VOLUME_CORRUPTED},
      {"name too long", {.name = std::string(129, 'n'), .data = image}, EFI_VOLUME_CORRUPTED},
      {"name of zero bytes", {.name = std::string("\0X.CAP", 6), .data = image}, EFI_VOLUME_CORRUPTED},
      {"compressed size beyond the file", {.data = image, .compressedSize = 1 << 20}, EFI_VOLUME_CORRUPTED},
      {"bigger than allowed", {.data = image, .uncompressedSize = 1u << 30}, EFI_VOLUME_CORRUPTED},
      {"shorter than a header", {.data = image}, EFI_VOLUME_CORRUPTED, 29},
  };
  for (const Case& test : cases) {
    Bytes archive = test.member.Archive();
    if (test.cut) archive.resize(test.cut);
    ZipMember out;
    EXPECT_EQ(UnzipRom(archive, 64 << 20, out), test.expected) << test.what;
    EXPECT_EQ(out.data, nullptr) << test.what;
    EXPECT_EQ(out.name[0], 0) << test.what;
  }
  Member stored{.data = image};
  Bytes archive = stored.Archive();
  // With the default name and extra bytes this is 30 + 17 + 3 = 50.
  const size_t dataAt = 30 + stored.name.size() + stored.extra.size();
  archive.resize(dataAt);
  // The header still says method 8, so the plain bytes get read as a deflate stream and must fail
  // there.
  archive.insert(archive.end(), image.begin(), image.end());  // stored, not deflated
  ZipMember out;
  EXPECT_EQ(UnzipRom(archive, 64 << 20, out), EFI_CRC_ERROR);
}

TEST_F(ZipEntry, OnlyPlainCapsuleNamesMayBeWrittenToDrives) {
  // The extension counts in any mix of upper and lower case.
  for (const char16_t* name : {u"NIMBO-T610M-W.CAP", u"bios.cap", u"X.Cap"}) EXPECT_TRUE(IsPlainCapsuleName(name)) << 1;
  for (const char16_t* name :
       {u"..\\EFI\\BOOT\\BOOTX64.EFI", u"a/b.CAP", u"C:X.CAP", u"\\X.CAP", u".CAP", u"X.CAPS", u"X.zip", u""}) {
    EXPECT_FALSE(IsPlainCapsuleName(name));
  }
}

}  // namespace
