/*
 * Checks the two ways to reach data: a FileHandle opened by name, and a FileObject opened by a
 * path that can lead to a drive, a firmware volume, a block device, a memory range or a load-file
 * device. Two helpers open, read and close in one call and return the content or a fixed text for
 * what does not open, so that tables of cases can compare plain strings. What a test opens it must
 * also close, because the fixture counts the open files of its drives at the end.
 */
#include "gui/files/file.h"

#include <sstream>

#include "platform/efi/image.h"
#include "platform/protocol.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/uefi/drive.h"
#include "tests/host/uefi/firmware_volume.h"

namespace {

constexpr char kMissing[] = "(missing)";

host::Bytes BytesOfText(std::string_view text) { return host::CopyBytes(text.data(), text.size()); }

std::string ContentOfName(std::string_view name) {
  FileHandle* file = FileOpenReadOnly(name);
  if (!file) return kMissing;
  // The question marks show a failed read: the result of FileRead is not checked, but the content
  // would then not match.
  std::string content(file->size, '?');
  FileRead(*file, content.data(), file->size);
  FileClose(file);
  return content;
}

std::string ContentOfPath(std::string_view path) {
  // The raw section is only the default. A path into a firmware volume can name another type at
  // its end, as fv0:Logo:0x14 does.
  FileObject* object = FileObjectOpen(path, EFI_FILE_MODE_READ, EFI_SECTION_RAW);
  if (!object) return kMissing;
  std::string content(FileObjectGetSize(object), '?');
  UINTN count = content.size();
  EXPECT_EQ(FileObjectRead(object, content.data(), count), EFI_SUCCESS);
  EXPECT_EQ(FileObjectClose(object), EFI_SUCCESS);
  return content;
}

class FileTest : public FirmwareTest {
 protected:
  ~FileTest() override {
    for (const host::Drive& drive : drives) EXPECT_EQ(drive.OpenFileCount(), 0u);
  }

  // Each has the file \name, which holds the drive's number.
  host::Drive& AddDrive(const std::u16string& label = u"") {
    // Taken before the drive is added, so numbers start at 0 and agree with those in fsN paths.
    const size_t number = drives.size();
    host::Drive& drive = drives.emplace_back(host::DevicePath().Pci(2).Usb(number).Partition(1));
    drive.label = label;
    drive.AddFile(u"\\name", BytesOfText(std::to_string(number)));
    return drive;
  }

  std::list<host::Drive> drives;
};

TEST_F(FileTest, ANameIsLookedForOnTheOwnVolumeThenTheNamedOneThenAll) {
  for (int i = 0; i < 11; ++i) AddDrive();
  // The image does not belong to one of these drives yet, so the search goes through all of them
  // and the first one wins.
  EXPECT_EQ(ContentOfName("file://name"), "0");

  // Drive 11 becomes the volume of the image, and the same name now gives "11" instead of "0".
  HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(gImageHandle)->DeviceHandle = AddDrive().Handle();
  // Only drive 12 has this file, so the name is found by the search through all volumes. The
  // prefix is matched in either case, and forward slashes work as separators.
  AddDrive().AddFile(u"\\fonts\\a.ttf", BytesOfText("font"));
  // The last number here is 12, so fs13 is missing. Names do not take the memory ranges that paths
  // do, and the name of the built-in font must match in case: DroidSans.ttf opens, DroidSans.TTF
  // does not.
  const std::pair<const char*, const char*> cases[] = {
      {"file://name", "11"},         {"FILE://fonts/a.ttf", "font"},
      {"file://FS10:\\name", "10"},  {"file://fs13:\\name", kMissing},
      {"file://fs1:name", kMissing}, {"file://a1000:4", kMissing},
      {"file:/name", kMissing},      {"name", kMissing},
      {"DroidSans.TTF", kMissing},
  };
  for (const auto& [name, content] : cases) EXPECT_EQ(ContentOfName(name), content) << name;
}

TEST_F(FileTest, APathNamesItsDevice) {
  // This is drive 0 with a label that looks like a volume number; fs1 must still lead to drive 1.
  // Its 19 start bytes put "XYZ" at offset 16, which the path b0:10:3 writes in hexadecimal.
  AddDrive(u"fs1").start = BytesOfText("0123456789abcdefXYZ");
  AddDrive(u"MY STICK");
  AddDrive(u"BACKUP");
  AddDrive(u"ACE");
  host::FirmwareVolume volume;
  const EFI_GUID file = "0A1B2C3D-0001-4002-8003-00000000ABCD"_guid;
  volume.AddSection("11111111-0001-4002-8003-00000000ABCD"_guid, EFI_SECTION_RAW, BytesOfText("other"));
  volume.AddSection(file, EFI_SECTION_RAW, BytesOfText("raw!"));
  volume.AddSection(file, EFI_SECTION_VERSION, BytesOfText("v1.0"));
  volume.AddSection(file, EFI_SECTION_USER_INTERFACE, host::ToBytes(std::u16string(u"Logo")));
  const char memory[] = "in memory";
  std::ostringstream range;
  // The cast makes the stream print the address and not the text. Three characters in, the next
  // six are "memory".
  range << "a" << static_cast<const void*>(memory + 3) << ":6";

  // A label may be shortened and have an underscore for a space, so MY_ST finds MY STICK, but
  // BACKUPS is longer than BACKUP and finds nothing. A GUID may have its dashes elsewhere but not
  // lack a digit. The drive has 0x4000000 bytes, so two bytes from 3FFFFFF run past its end, and 1
  // plus FFFFFFFFFFFFFFFF would wrap to 0 if it were simply added.
  const std::pair<std::string, const char*> cases[] = {
      {"fs1:\\name", "1"},  // not the drive with that label
      {"fs4:\\name", kMissing},
      {"fs99999999999999999999:\\name", kMissing},
      {"MY_ST:\\name", "1"},
      {"BACKUP:\\name", "2"},
      {"ACE:\\name", "3"},
      {"BACKUPS:\\name", kMissing},
      {"fv0:0a1b2c3d00014002-8003-00000000-ABCD", "raw!"},
      {"fv0:0A1B2C3D-0001-4002-8003-00000000ABC", kMissing},
      {"fv0:Logo:0x14", "v1.0"},
      {"fv0:Logo:10", kMissing},
      {"fv1:Logo", kMissing},
      {range.str(), "memory"},
      {"b0:10:3", "XYZ"},
      {"b0:3FFFFFF:2", kMissing},
      {"b0:1:FFFFFFFFFFFFFFFF", kMissing},
      {"\\name", kMissing},
      {":\\name", kMissing},
      {"", kMissing},
  };
  for (const auto& [path, content] : cases) EXPECT_EQ(ContentOfPath(path), content) << path;
  // Type 0 stands for no single section: the content holds all that is asked for here at once.
  EXPECT_THAT(ContentOfPath("fv0:Logo:0"), testing::AllOf(testing::HasSubstr("raw!"), testing::HasSubstr("v1.0")));
  EXPECT_EQ(ContentOfPath("b0:3FFFFFE").size(), 2u);
}

TEST_F(FileTest, ALoadFileImageIsReadWholeEveryTime) {
  EFI_LOAD_FILE_PROTOCOL loader;
  host::Implement(loader.LoadFile, [](auto*, auto*, BOOLEAN, UINTN* size, void* buffer) {
    return host::CopyOut(BytesOfText("image"), size, buffer);
  });
  ASSERT_EQ(InstallProtocol(&loader), EFI_SUCCESS);
  EXPECT_EQ(ContentOfPath("l0:"), "image");

  FileObject* object = FileObjectOpen("l0:", EFI_FILE_MODE_READ, 0);
  char buffer[5];
  // There is no position to move: both reads give the whole image, and so seeking is refused.
  for (UINTN count : {5, 5}) EXPECT_EQ(FileObjectRead(object, buffer, count), EFI_SUCCESS);
  EXPECT_EQ(FileObjectSeek(object, 0, SeekOrigin::Start), EFI_UNSUPPORTED);
  FileObjectClose(object);
}

TEST_F(FileTest, ReadsAndSeeksStayInsideTheFile) {
  AddDrive().AddFile(u"\\digits", BytesOfText("0123456789"));
  // The built-in font and a file on a drive keep the same limits but report a position beyond the
  // end with different errors.
  for (const auto& [name, beyondTheEnd] :
       {std::pair{"DroidSans.ttf", EFI_INVALID_PARAMETER}, std::pair{"file://digits", EFI_NOT_FOUND}}) {
    const std::string content = ContentOfName(name);
    FileHandle& file = *FileOpenReadOnly(name);
    std::string buffer(3, '?');
    EXPECT_EQ(FileSeek(file, file.size - 5, SeekOrigin::Start), EFI_SUCCESS);
    // With the ten digits the position is now 5 + 2 = 7, so three bytes are left. The refused
    // seeks and reads that follow must not move it, or the last read would not give "789".
    EXPECT_EQ(FileSeek(file, 2, SeekOrigin::Current), EFI_SUCCESS);
    // Added in 32 bits, 7 + UINT32_MAX would wrap to 6, a position inside the file.
    EXPECT_EQ(FileSeek(file, UINT32_MAX, SeekOrigin::Current), beyondTheEnd);
    EXPECT_EQ(FileSeek(file, file.size + 1, SeekOrigin::Start), beyondTheEnd);
    EXPECT_EQ(FileSeek(file, 0, SeekOrigin{3}), EFI_INVALID_PARAMETER);
    EXPECT_EQ(FileRead(file, buffer.data(), 4), 0u);
    EXPECT_EQ(FileRead(file, buffer.data(), UINT32_MAX), 0u);
    EXPECT_EQ(FileRead(file, buffer.data(), 3), 3u);
    EXPECT_EQ(buffer, content.substr(content.size() - 3));

    EXPECT_EQ(FileSeek(file, 0, SeekOrigin::Start), EFI_SUCCESS);
    EXPECT_EQ(FileSeek(file, 0, SeekOrigin::End), EFI_SUCCESS);
    EXPECT_EQ(FileRead(file, buffer.data(), 1), 0u);
    FileClose(&file);
  }
}

TEST_F(FileTest, AShortReadIsAFailure) {
  host::Drive& drive = AddDrive();
  drive.AddFile(u"\\shrinks", BytesOfText("0123456789"));
  FileHandle* file = FileOpenReadOnly("file://shrinks");
  // The file is replaced while it is open: the handle still has the size 10, but only two bytes
  // can be read. FileRead reports 0 and not the partial count.
  drive.AddFile(u"\\shrinks", BytesOfText("01"));
  char buffer[10];
  EXPECT_EQ(FileRead(*file, buffer, sizeof buffer), 0u);
  FileClose(file);
}

TEST_F(FileTest, AnObjectIsRefusedWithADamagedGuardAndNeverWrapsAround) {
  AddDrive();
  FileObject* object = FileObjectOpen("fs0:\\name", EFI_FILE_MODE_READ, 0);
  char byte;
  UINTN count = 1;
  // Each guard is damaged alone and then restored. A refused close must leave the object alive,
  // because the loop and the calls after it go on using it.
  for (uint32_t* guard : {&object->headGuard, &object->tailGuard}) {
    ++*guard;
    EXPECT_EQ(FileObjectRead(object, &byte, count), EFI_INVALID_PARAMETER);
    EXPECT_EQ(FileObjectSeek(object, 0, SeekOrigin::Start), EFI_INVALID_PARAMETER);
    EXPECT_EQ(FileObjectGetSize(object), 0u);
    EXPECT_EQ(FileObjectClose(object), EFI_INVALID_PARAMETER);
    --*guard;
  }
  EXPECT_EQ(FileObjectSeek(object, 1, SeekOrigin::End), EFI_UNSUPPORTED);
  EXPECT_EQ(FileObjectSeek(object, 1, SeekOrigin::Start), EFI_SUCCESS);
  // The file has one byte and the position is 1, so a sum that wraps would land on 0 and look
  // valid. The read below has the same trap in its count.
  EXPECT_EQ(FileObjectSeek(object, UINT64_MAX, SeekOrigin::Current), EFI_NOT_FOUND);
  count = UINT64_MAX;
  EXPECT_EQ(FileObjectRead(object, &byte, count), EFI_END_OF_FILE);
  EXPECT_EQ(FileObjectClose(object), EFI_SUCCESS);
}

TEST_F(FileTest, AFailedAllocationLeavesNothingOpen) {
  const host::Drive& drive = AddDrive(u"STICK");
  ForEachFailedAllocation([&] {
    // Either the whole content or nothing is accepted, so a partly filled buffer would fail.
    EXPECT_THAT(ContentOfName("file://name"), testing::AnyOf("0", kMissing));
    EXPECT_THAT(ContentOfPath("STICK:name"), testing::AnyOf("0", kMissing));
    EXPECT_EQ(drive.OpenFileCount(), 0u);
  });
}

}  // namespace
