/*
 * Checks the list of firmware volumes, and the path, read, write and listing functions that work
 * on it, against simulated drives. A test adds its drives first and then calls InitFileSystemList,
 * which fills one global list that List() reads. Volume numbers follow the order in which the
 * drives were added, and so the expected names and lookups depend on that order. When a test is
 * over, the fixture frees the list and expects that no drive has an open file left.
 */
#include "gui/files/file_systems.h"

#include <list>

#include "tests/host/support/firmware_fixture.h"
#include "tests/host/uefi/drive.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

host::Bytes BytesOf(std::string_view text) { return host::CopyBytes(text.data(), text.size()); }

// Null stays apart from an empty text.
std::vector<std::optional<std::u16string>> TextsOf(const Vector<PoolPtr<CHAR16>>& texts) {
  std::vector<std::optional<std::u16string>> result;
  for (const PoolPtr<CHAR16>& text : texts) result.push_back(text ? std::optional(text.get()) : std::nullopt);
  return result;
}

class FileSystems : public FirmwareTest {
 protected:
  // The locals of the test body, OpenFile among them, are gone by now. The list is freed before
  // the count, so that nothing it may hold is taken for a leak, and the drives themselves are
  // destroyed only after this body.
  ~FileSystems() override {
    FreeFileSystemList();
    for (const host::Drive& drive : drives) EXPECT_EQ(drive.OpenFileCount(), 0u);
  }

  static host::DevicePath UsbPath(uint8_t port) { return host::DevicePath().Pci(2).Usb(port).Partition(1); }
  static host::DevicePath DiskPath(uint8_t port) { return host::DevicePath().Pci(0x1F, 2).Sata(port).Partition(1); }

  // The size is shifted by 20 bits to get bytes, so 64 becomes 67,108,864. A std::list keeps its
  // elements in place, so the returned reference stays valid when more drives are added; a vector
  // would break the tests that hold on to it.
  host::Drive& AddDrive(const host::DevicePath& path, uint64_t mebibytes = 64) {
    host::Drive& drive = drives.emplace_back(path);
    drive.capacity = mebibytes << 20;
    return drive;
  }

  // The global can be read after a failed build and after a free as well; it then shows counts of
  // zero.
  static const FileSystemList& List() { return *gFileSystems; }

  std::list<host::Drive> drives;
};

TEST_F(FileSystems, VolumesAreNumberedInFirmwareOrderAndUsbDrivesAlsoByTheirOwnOrdinal) {
  AddDrive(DiskPath(0), 100);
  AddDrive(UsbPath(0), 64);
  AddDrive(UsbPath(1), 32);
  ASSERT_EQ(InitFileSystemList(), EFI_SUCCESS);

  EXPECT_EQ(List().volumeCount, 3u);
  EXPECT_THAT(TextsOf(List().names), ElementsAre(u"fs0:\\", u"fs1:\\", u"fs2:\\"));
  EXPECT_THAT(TextsOf(List().sizedNames), ElementsAre(u"fs0:\\ [100 MB]", u"fs1:\\ [64 MB]", u"fs2:\\ [32 MB]"));
  EXPECT_THAT(List().usbFlags, ElementsAre(false, true, true));
  EXPECT_EQ(List().usbCount, 2u);
  // The map leads from a USB ordinal to a volume number: USB drive 0 is volume 1 and USB drive 1
  // is volume 2, because the disk took volume 0.
  EXPECT_THAT(List().usbMap, ElementsAre(1u, 2u));
  EXPECT_THAT(TextsOf(List().usbNames), ElementsAre(u"fs1:\\", u"fs2:\\"));
  // The two USB name lists count differently. The 64 MB stick is fs1 in usbNames, which keeps the
  // volume number, but fs0 here, where the USB ordinal is shown.
  EXPECT_THAT(TextsOf(List().usbSizedNames), ElementsAre(u"fs0:\\ [USB 64 MB]", u"fs1:\\ [USB 32 MB]"));
  EXPECT_EQ(List().handles[2], drives.back().Handle());
}

// The order of the nodes decides. USB followed by SCSI counts as USB, while SCSI followed by USB
// does not, and a CD-ROM node after the USB node rules the volume out. A path without any
// messaging node is not USB either.
TEST_F(FileSystems, AVolumeIsUsbOnlyWhenItsFirstMessagingNodeIsUsbAndNoCdRomFollows) {
  const host::Bytes cdRom(20);  // boot entry, start and size
  const std::pair<host::DevicePath, bool> cases[] = {
      {UsbPath(0), true},
      {host::DevicePath().Pci(2).Usb(0).Node(MESSAGING_DEVICE_PATH, MSG_SCSI_DP, host::Bytes(4)).Partition(1), true},
      {host::DevicePath().Pci(2).Usb(0).Node(MEDIA_DEVICE_PATH, MEDIA_CDROM_DP, cdRom), false},
      {host::DevicePath().Pci(2).Node(MESSAGING_DEVICE_PATH, MSG_SCSI_DP, host::Bytes(4)).Usb(0).Partition(1), false},
      {DiskPath(0), false},
      {host::DevicePath().Vendor(EFI_FILE_INFO::kGuid), false},
  };
  std::vector<bool> expected;
  for (const auto& [path, usb] : cases) {
    AddDrive(path);
    expected.push_back(usb);
  }
  ASSERT_EQ(InitFileSystemList(), EFI_SUCCESS);
  EXPECT_EQ(std::vector<bool>(List().usbFlags.begin(), List().usbFlags.end()), expected);
  // Only the first two cases are USB, so the map holds volumes 0 and 1.
  EXPECT_THAT(List().usbMap, ElementsAre(0u, 1u));
}

// Counting it would leave the last USB entry without a volume, which reads as volume 0.
TEST_F(FileSystems, AVolumeThatDoesNotOpenHasNoSizedNameAndAUsbOneIsLeftOut) {
  AddDrive(DiskPath(0));
  AddDrive(UsbPath(0)).media.MediaPresent = false;
  AddDrive(UsbPath(1), 16);
  AddDrive(UsbPath(2)).media.MediaPresent = false;
  ASSERT_EQ(InitFileSystemList(), EFI_SUCCESS);

  EXPECT_THAT(TextsOf(List().sizedNames),
              ElementsAre(u"fs0:\\ [64 MB]", std::nullopt, u"fs2:\\ [16 MB]", std::nullopt));
  // The flag depends on the device path alone, so the two sticks without a medium keep theirs. The
  // count, the map and both USB name lists skip them, which is why flags and usbCount need not
  // agree.
  EXPECT_THAT(List().usbFlags, ElementsAre(false, true, true, true));
  EXPECT_EQ(List().usbCount, 1u);
  EXPECT_THAT(List().usbMap, ElementsAre(2u));
  EXPECT_THAT(TextsOf(List().usbNames), ElementsAre(u"fs2:\\"));
  // The stick on port 1 is volume 2 but the first USB drive that opens, hence fs0 with its 16 MB.
  EXPECT_THAT(TextsOf(List().usbSizedNames), ElementsAre(u"fs0:\\ [USB 16 MB]"));
}

TEST_F(FileSystems, WithoutAVolumeTheListStaysEmpty) {
  EXPECT_EQ(InitFileSystemList(), EFI_UNSUPPORTED);
  EXPECT_EQ(List().volumeCount, 0u);
  EXPECT_EQ(List().usbCount, 0u);
  EXPECT_THAT(List().names, IsEmpty());
  // A well-formed path to volume 0 must give null here, not reach into an empty array.
  EXPECT_EQ(OpenFileByPath(List(), u"fs0:\\", EFI_FILE_MODE_READ), nullptr);
}

TEST_F(FileSystems, RebuildingAndFreeingTheListKeepNoMemory) {
  AddDrive(DiskPath(0));
  AddDrive(UsbPath(0));
  // The mark comes after the drives, so their own allocations do not count as blocks of the list.
  const host::PoolMark mark;
  ASSERT_EQ(InitFileSystemList(), EFI_SUCCESS);
  // The second build has no free before it. It must replace the first list and not add to it, so
  // usbCount stays 1 and no block of the first list survives.
  ASSERT_EQ(InitFileSystemList(), EFI_SUCCESS);
  EXPECT_EQ(List().usbCount, 1u);
  EXPECT_EQ(FreeFileSystemList(), EFI_SUCCESS);
  EXPECT_EQ(List().volumeCount, 0u);
  EXPECT_EQ(mark.LiveBlocks(), 0u);
}

TEST_F(FileSystems, WithoutMemoryTheListIsWholeOrEmpty) {
  AddDrive(DiskPath(0));
  AddDrive(UsbPath(0));
  ForEachFailedAllocation([] {
    const EFI_STATUS status = InitFileSystemList();
    const bool whole = List().volumeCount == 2 && List().usbCount == 1 && List().usbSizedNames.size() == 1;
    const bool empty = List().volumeCount == 0 && List().handles.empty() && List().names.empty();
    // The conditional operator binds weakest, so a run that does not succeed must both return
    // EFI_UNSUPPORTED and leave the list empty. A list with only some of its parts filled fails
    // either way.
    EXPECT_TRUE(status == EFI_SUCCESS ? whole : status == EFI_UNSUPPORTED && empty);
    FreeFileSystemList();
  });
}

// No digits give 0 and a space before the number is skipped. 18446744073709551614 is 2^64 - 2 and
// still fits, while 2^64 itself gives kNoVolume instead of wrapping to volume 0. A path without
// the colon has no volume, even with a digit after fs.
TEST_F(FileSystems, TheVolumeNumberIsTheHeadOfThePath) {
  const std::pair<const CHAR16*, uint64_t> cases[] = {
      {u"fs0:\\", 0},
      {u"fs12:\\BIOS\\", 12},
      {u"fs 7:\\", 7},
      {u"fs:\\", 0},
      {u"fs18446744073709551614:\\", UINT64_MAX - 1},
      {u"fs18446744073709551616:\\", kNoVolume},
      {u"fs99999999999999999999:\\", kNoVolume},
      {u"fs3\\A.CAP", kNoVolume},
  };
  for (const auto& [path, number] : cases) EXPECT_EQ(GetVolumeNumberFromPath(path), number) << host::ToUtf8(path);
}

TEST_F(FileSystems, APathOpensAFileOrFolderOnItsVolume) {
  // Eleven drives make fs10 the last volume, so a number cut to its first digit would lead to the
  // wrong drive.
  for (uint8_t port = 0; port < 11; ++port) AddDrive(UsbPath(port));
  drives.back().AddFile(u"\\BIOS\\A.CAP", BytesOf("image"));
  ASSERT_EQ(InitFileSystemList(), EFI_SUCCESS);

  const auto opens = [](const CHAR16* path) { return OpenFileByPath(List(), path, EFI_FILE_MODE_READ) != nullptr; };
  EXPECT_TRUE(opens(u"fs10:\\BIOS"));
  EXPECT_TRUE(opens(u"fs10:\\BIOS\\A.CAP"));
  // The volume exists, but a path without a backslash after the colon opens nothing.
  EXPECT_FALSE(opens(u"fs10:"));
  EXPECT_FALSE(opens(u"fs9:\\BIOS"));
  EXPECT_FALSE(opens(u"fs11:\\"));
  EXPECT_FALSE(opens(u"fs99999999999999999999:\\"));

  // UEFI accepts the create flag only together with read and write.
  const OpenFile created =
      OpenFileByPath(List(), u"fs3:\\NEW.BMP", EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(WriteFileData(*created, "picture", 7), 7u);
  EXPECT_EQ(std::next(drives.begin(), 3)->Content(u"\\NEW.BMP"), BytesOf("picture"));
}

TEST_F(FileSystems, AFileIsReadWholeAndWrittenFromItsStart) {
  host::Drive& drive = AddDrive(UsbPath(0));
  drive.AddFile(u"\\A.CAP", BytesOf("firmware image"));
  drive.AddFile(u"\\EMPTY.CAP", {});
  ASSERT_EQ(InitFileSystemList(), EFI_SUCCESS);

  const OpenFile file = OpenFileByPath(List(), u"fs0:\\A.CAP", EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE);
  ASSERT_NE(file, nullptr);
  PoolPtr<uint8_t[]> buffer;
  ASSERT_EQ(ReadWholeFile(*file, buffer), 14u);
  EXPECT_EQ(host::CopyBytes(buffer.get(), 14), BytesOf("firmware image"));
  // The first read left the position at the end, so a second one gets 14 bytes only because
  // ReadWholeFile goes back to the start itself.
  EXPECT_EQ(ReadWholeFile(*file, buffer), 14u) << "from the start again";

  // The write starts at byte 0 although the reads ended at 14, and it does not shorten the file:
  // four bytes are replaced and the other ten stay.
  EXPECT_EQ(WriteFileData(*file, "FIRM", 4), 4u);
  EXPECT_EQ(drive.Content(u"\\A.CAP"), BytesOf("FIRMware image"));
  EXPECT_EQ(WriteFileData(*file, nullptr, 4), 0u);

  const OpenFile empty = OpenFileByPath(List(), u"fs0:\\EMPTY.CAP", EFI_FILE_MODE_READ);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(ReadWholeFile(*empty, buffer), 0u);
}

// An error status is no count of bytes.
TEST_F(FileSystems, AWriteThatFailsWritesNoBytes) {
  host::Drive& drive = AddDrive(UsbPath(0), 1);
  ASSERT_EQ(InitFileSystemList(), EFI_SUCCESS);
  const OpenFile file =
      OpenFileByPath(List(), u"fs0:\\A.BMP", EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE);
  ASSERT_NE(file, nullptr);
  // One byte more than the whole drive of 1 MiB: 1,048,577.
  const std::vector<uint8_t> tooLarge((1 << 20) + 1);
  EXPECT_EQ(WriteFileData(*file, tooLarge.data(), tooLarge.size()), 0u);
  // Set only after the file is open, so that the write is what fails and not the opening.
  drive.media.ReadOnly = true;
  EXPECT_EQ(WriteFileData(*file, "x", 1), 0u);
}

TEST_F(FileSystems, AListingHoldsTheFoldersAndTheFilesThatMatchAFilter) {
  host::Drive& drive = AddDrive(UsbPath(0));
  const std::u16string longName = std::u16string(150, u'n') + u".cap";  // more than the first buffer holds
  drive.AddFile(u"\\BIOS\\A.CAP", BytesOf("12345"));
  drive.AddFile(u"\\BIOS\\b.cap", BytesOf("1"));
  drive.AddFile(u"\\BIOS\\c.Cap", BytesOf("1"));
  drive.AddFile(u"\\BIOS\\NOTES.TXT", BytesOf("1"));
  drive.AddFolder(u"\\BIOS\\OLD");
  drive.AddFile(u"\\BIOS\\" + longName, BytesOf("1"));
  ASSERT_EQ(InitFileSystemList(), EFI_SUCCESS);

  // The filter comes in two spellings, and c.Cap is left out because it matches neither. Folders
  // pass without a filter, and the entry for the parent comes first.
  const std::optional<DirectoryListing> listing = ReadDirectoryEntries(List(), u"fs0:\\BIOS\\", u".cap", u".CAP");
  ASSERT_TRUE(listing);
  std::vector<std::tuple<std::u16string, bool, uint64_t>> entries;
  for (const DirectoryEntry& entry : listing->entries)
    entries.emplace_back(entry.name.get(), entry.isDirectory, entry.size);
  EXPECT_THAT(entries,
              ElementsAre(std::tuple(u"..", true, 0u), std::tuple(u"A.CAP", false, 5u), std::tuple(u"b.cap", false, 1u),
                          std::tuple(u"OLD", true, 0u), std::tuple(longName, false, 1u)));
  EXPECT_EQ(listing->entries[1].modified.Year, 2024);

  const std::optional<DirectoryListing> everything = ReadDirectoryEntries(List(), u"fs0:\\BIOS\\", u"", u".CAP");
  ASSERT_TRUE(everything);
  // An empty filter lets everything through: five files, the folder OLD and the parent entry.
  EXPECT_EQ(everything->entries.size(), 7u);
  // A folder or volume that does not exist gives no listing at all, which differs from a listing
  // without entries.
  EXPECT_FALSE(ReadDirectoryEntries(List(), u"fs0:\\NONE\\", u".cap", u".CAP"));
  EXPECT_FALSE(ReadDirectoryEntries(List(), u"fs1:\\", u".cap", u".CAP"));
}

TEST(TrimCharacter, RemovesTheCharacterFromBothEndsOnly) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"ffs12ff", u"s12"}, {u"fff", u""}, {u"", u""}, {u"afa", u"afa"}, {u"f", u""}};
  // Each pair is copied, since TrimCharacter changes the text in place and the table is const.
  for (auto [text, trimmed] : cases) {
    TrimCharacter(text.data(), u'f');
    // The string object still has its old length, so the text is read again up to its terminator:
    // "ffs12ff" is then "s12".
    EXPECT_EQ(std::u16string(text.c_str()), trimmed);
  }
}

}  // namespace
