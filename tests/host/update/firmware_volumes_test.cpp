#include "update/image/firmware_volumes.h"

#include "platform/pool.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/support/project_files.h"
#include "tests/host/uefi/data.h"

namespace {

// As the sample writer names them.
constexpr EFI_GUID kWanted = "97AF1D95-203C-42DE-8D6B-D13EB7E5A55A"_guid;
constexpr EFI_GUID kUnlisted = "C5D0E3B4-71A2-4F6E-8B93-0D4A6E2F1C57"_guid;
constexpr EFI_GUID kCrc32Section = "FC1BCDB0-7D31-49AA-936A-A4600D9DD083"_guid;
constexpr size_t kDriverCodeSize = 2 + 1024;

host::Bytes Sample(const std::string& name) {
  return host::ReadHostFile(BuildPath("generated/sample_volumes/" + name + ".fv").string());
}

bool IsDriverCode(const void* section, uint32_t size) {
  if (size != 4 + kDriverCodeSize) return false;
  const auto* code = static_cast<const uint8_t*>(section) + 4;
  if (code[0] != 'M' || code[1] != 'Z') return false;
  for (size_t i = 0; i < 1024; ++i)
    if (code[2 + i] != i % 256) return false;
  return true;
}

EFI_STATUS FindDriver(const host::Bytes& image, const void** section = nullptr, uint32_t* size = nullptr) {
  const void* found = nullptr;
  uint32_t foundSize = 0;
  const EFI_STATUS status =
      FindFfsFileSection(image.data(), image.size(), &kWanted, EFI_SECTION_PE32, &found, &foundSize);
  if (section) *section = found;
  if (size) *size = foundSize;
  return status;
}

void WriteU32(host::Bytes& bytes, size_t at, uint32_t value) { memcpy(bytes.data() + at, &value, sizeof(value)); }

size_t FindGuid(const host::Bytes& bytes, const EFI_GUID& guid) {
  const auto at = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(&guid),
                              reinterpret_cast<const uint8_t*>(&guid) + sizeof(guid));
  return at == bytes.end() ? SIZE_MAX : at - bytes.begin();
}

// A section that wraps `inner` in a compression section that does not compress.
host::Bytes Uncompressed(const host::Bytes& inner) {
  host::Bytes section(9);
  WriteU32(section, 0, (9 + inner.size()) | EFI_SECTION_COMPRESSION << 24);
  WriteU32(section, 4, inner.size());
  section.insert(section.end(), inner.begin(), inner.end());
  return section;
}

host::Bytes Pe32Section() {
  host::Bytes section(4, 0);
  WriteU32(section, 0, 8 | EFI_SECTION_PE32 << 24);
  section.insert(section.end(), {'M', 'Z', 0, 0});
  return section;
}

struct Extractor : EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL {
  int calls = 0;
};

// Hands out what follows the section's own fields, as the extractor of a checked section does.
EFI_STATUS EFIAPI ExtractPlain(const EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL* self, const void* section, void** output,
                               UINTN* outputSize, uint32_t*) {
  ++const_cast<Extractor*>(static_cast<const Extractor*>(self))->calls;
  const auto* bytes = static_cast<const uint8_t*>(section);
  uint32_t size = 0;
  uint16_t offset = 0;
  memcpy(&size, bytes, 3);
  memcpy(&offset, bytes + 20, 2);
  *outputSize = size - offset;
  *output = PoolAllocate(*outputSize);
  memcpy(*output, bytes + offset, *outputSize);
  return EFI_SUCCESS;
}

using FirmwareVolumes = FirmwareTest;

TEST_F(FirmwareVolumes, TheDriverIsFoundWhereverAnImageKeepsIt) {
  for (const char* name : {"nested", "second_volume", "compressed", "large_file"}) {
    SCOPED_TRACE(name);
    const host::Bytes image = Sample(name);
    const void* section = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(FindDriver(image, &section, &size), EFI_SUCCESS);
    EXPECT_TRUE(IsDriverCode(section, size));

    const EFI_FFS_FILE_HEADER* file = nullptr;
    ASSERT_EQ(FindFfsFileInVolumes(image.data(), image.size(), kWanted, &file), EFI_SUCCESS);
    EXPECT_EQ(file->Name, kWanted);
  }
}

TEST_F(FirmwareVolumes, OnlyTheListedKindsOfGuidDefinedSectionAreOpened) {
  Extractor unlisted{{ExtractPlain, nullptr}};
  Extractor crc32{{ExtractPlain, nullptr}};
  host::Install(kUnlisted, &unlisted);
  host::Install(kCrc32Section, &crc32);

  host::Bytes image = Sample("unlisted");
  EXPECT_EQ(FindDriver(image), EFI_NOT_FOUND);
  EXPECT_EQ(unlisted.calls, 0) << "a file must not choose what the program calls";

  const size_t at = FindGuid(image, kUnlisted);
  ASSERT_NE(at, SIZE_MAX);
  memcpy(image.data() + at, &kCrc32Section, sizeof(EFI_GUID));
  const void* section = nullptr;
  uint32_t size = 0;
  EXPECT_EQ(FindDriver(image, &section, &size), EFI_SUCCESS);
  EXPECT_TRUE(IsDriverCode(section, size));
  EXPECT_EQ(crc32.calls, 1);
}

// Each damage would once have read past the buffer or walked for ever.
TEST_F(FirmwareVolumes, LengthsThatDoNotFitTheirContainerEndTheSearch) {
  const host::Bytes good = Sample("second_volume");
  constexpr size_t kSecondVolume = 4096;
  constexpr size_t kFirstFile = kSecondVolume + 72;
  const struct {
    const char* what;
    std::function<void(host::Bytes&)> damage;
  } cases[] = {
      {"a volume of length 0", [](host::Bytes& b) { memset(b.data() + kSecondVolume + 32, 0, 8); }},
      {"a volume past the end", [](host::Bytes& b) { b[kSecondVolume + 32 + 2] = 0x10; }},
      {"a file of size 0", [](host::Bytes& b) { memset(b.data() + kFirstFile + 20, 0, 3); }},
      {"a file smaller than its header", [](host::Bytes& b) { WriteU32(b, kFirstFile + 20, 0xF8000010); }},
      {"a file past its volume", [](host::Bytes& b) { WriteU32(b, kFirstFile + 20, 0xF8FFFFF0); }},
      {"a section of size 0", [](host::Bytes& b) { WriteU32(b, kFirstFile + 24, EFI_SECTION_PE32 << 24); }},
      {"a section past its file", [](host::Bytes& b) { WriteU32(b, kFirstFile + 24, 0x10FFFF00); }},
      {"an extended section size past its file",
       [](host::Bytes& b) {
         WriteU32(b, kFirstFile + 24, 0x10FFFFFF);
         WriteU32(b, kFirstFile + 28, 0x7FFFFFFF);
       }},
      {"an extended volume header past its volume",
       [](host::Bytes& b) {
         b[kSecondVolume + 52] = 0xF0;
         b[kSecondVolume + 53] = 0x0F;
       }},
      {"volumes off the 4 KiB steps", [](host::Bytes& b) { b.insert(b.begin(), 8, 0xFF); }},
  };
  for (const auto& [what, damage] : cases) {
    SCOPED_TRACE(what);
    host::Bytes image = good;
    damage(image);
    EXPECT_EQ(FindDriver(image), EFI_NOT_FOUND);
  }
}

TEST_F(FirmwareVolumes, ATruncatedImageIsNeverReadPastItsEnd) {
  const host::Bytes whole = Sample("nested");
  for (size_t size = 1; size < whole.size(); size += 97) {
    const host::Bytes part(whole.begin(), whole.begin() + size);  // exactly sized, so a read past it is caught
    EXPECT_EQ(FindDriver(part), EFI_NOT_FOUND) << size;
  }
}

TEST_F(FirmwareVolumes, NestingIsBounded) {
  const auto wrapped = [](int levels) {
    host::Bytes sections = Pe32Section();
    for (int i = 0; i < levels; ++i) sections = Uncompressed(sections);
    return sections;
  };
  const void* found = nullptr;
  uint32_t size = 0;
  const host::Bytes shallow = wrapped(3);
  EXPECT_EQ(FindFfsFileSection(shallow.data(), shallow.size(), nullptr, EFI_SECTION_PE32, &found, &size), EFI_SUCCESS);
  EXPECT_EQ(size, 8u);
  const host::Bytes deep = wrapped(2000);
  EXPECT_EQ(FindFfsFileSection(deep.data(), deep.size(), nullptr, EFI_SECTION_PE32, &found, &size), EFI_NOT_FOUND);
}

TEST_F(FirmwareVolumes, AnLzmaSectionMustBeWholeAndOfABoundedSize) {
  const auto lzma = [](uint64_t announced, size_t streamSize) {
    host::Bytes section(9 + 13 + streamSize, 0);
    WriteU32(section, 0, section.size() | EFI_SECTION_COMPRESSION << 24);
    section[8] = 2;
    section[9] = 0x5D;  // the usual properties
    memcpy(section.data() + 9 + 5, &announced, sizeof(announced));
    return section;
  };
  const void* found = nullptr;
  uint32_t size = 0;
  const host::Bytes tooShort = lzma(16, 0);
  EXPECT_EQ(DecompressSection(tooShort.data(), tooShort.size(), EFI_SECTION_PE32, &found, &size),
            EFI_INVALID_PARAMETER);
  for (const uint64_t announced : {uint64_t{1} << 40, uint64_t{0xFFFFFFFF}, uint64_t{16}}) {
    const host::Bytes section = lzma(announced, 8);
    EXPECT_TRUE(EFI_ERROR(DecompressSection(section.data(), section.size(), EFI_SECTION_PE32, &found, &size)))
        << announced;
  }
  const host::Bytes whole = lzma(0, 8);
  const host::Bytes cut(whole.begin(), whole.begin() + 3);
  EXPECT_EQ(DecompressSection(cut.data(), cut.size(), EFI_SECTION_PE32, &found, &size), EFI_INVALID_PARAMETER);
}

}  // namespace
