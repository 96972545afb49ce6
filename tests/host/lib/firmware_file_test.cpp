/*
 * Checks that PagedSection::Read finds a file's raw section by GUID in the installed volumes and
 * returns its bytes complete, or empty when the file is absent or memory runs out.
 */
#include "lib/firmware_file.h"

#include "tests/host/support/firmware_fixture.h"
#include "tests/host/uefi/firmware_volume.h"
#include "tests/host/uefi/memory.h"

namespace {

constexpr EFI_GUID kFile = "6A1E0C33-5B0D-4C7E-9F52-0D7C3E8B2A41"_guid;
constexpr EFI_GUID kOtherFile = "6A1E0C33-5B0D-4C7E-9F52-0D7C3E8B2A42"_guid;

using PagedSectionTest = FirmwareTest;

host::Bytes Pattern(size_t size) {
  host::Bytes bytes(size);
  // Neighbouring bytes differ by 7 modulo 256, so data that is shifted or cut short does not
  // compare equal.
  for (size_t at = 0; at < size; ++at) bytes[at] = static_cast<uint8_t>(at * 7);
  return bytes;
}

TEST_F(PagedSectionTest, ReadsTheRawSectionWhole) {
  host::FirmwareVolume volume, second;
  // A section of another type comes first in the same file and must be passed over.
  volume.AddSection(kFile, EFI_SECTION_PE32, host::Bytes(100, 1));
  volume.AddSection(kFile, EFI_SECTION_RAW, Pattern(3 * EFI_PAGE_SIZE));
  second.AddSection(kOtherFile, EFI_SECTION_RAW, Pattern(10));
  // The same file has an empty raw section in the second volume, and the read below must still
  // give the three pages of the first.
  second.AddSection(kFile, EFI_SECTION_RAW, {});

  PagedSection section = PagedSection::Read(kFile);
  EXPECT_EQ(host::Bytes(section.Bytes().begin(), section.Bytes().end()), Pattern(3 * EFI_PAGE_SIZE));
  section = PagedSection::Read(kOtherFile);
  EXPECT_EQ(host::Bytes(section.Bytes().begin(), section.Bytes().end()), Pattern(10)) << "from the second volume";
  EXPECT_TRUE(PagedSection::Read("6A1E0C33-5B0D-4C7E-9F52-0D7C3E8B2A43"_guid).Bytes().empty());

  // The file is there, but with the allocation failing the result is empty, just as for an unknown
  // file.
  host::FailAllocation(1);
  EXPECT_TRUE(PagedSection::Read(kFile).Bytes().empty());
}

TEST_F(PagedSectionTest, ASectionLargerThanItsCompressedFileIsReadAgainWithRoom) {
  host::FirmwareVolume volume;
  volume.AddSection(kFile, EFI_SECTION_RAW, Pattern(5 * EFI_PAGE_SIZE));
  volume.Compress(kFile);
  const PagedSection section = PagedSection::Read(kFile);
  EXPECT_EQ(host::Bytes(section.Bytes().begin(), section.Bytes().end()), Pattern(5 * EFI_PAGE_SIZE));
}

}  // namespace
