/*
 * Checks screenshots at two levels: the bytes and name of the BMP file, and what the user meets
 * after F12. The lower tests call the writer directly and take the resulting file apart by header
 * offsets and pixel positions. The upper ones attach fake drives, enter the setup, press keys and
 * then compare texts, focus and the files on the drives. Drives are attached before the setup is
 * entered, but some tests change their capacity or media flags while it runs.
 */
#include <gmock/gmock.h>

#include <list>
#include <regex>

#include "gui/controls/choices/list_selection.h"
#include "gui/files/file_systems.h"
#include "screens/front/date_time_dialog.h"
#include "screens/screenshot/bmp_file.h"
#include "tests/host/support/setup_fixture.h"
#include "tests/host/uefi/drive.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr CHAR16 kEnter = u'\r';
constexpr size_t kHeaderSize = 54;

// Copies into the low bytes of a zeroed value, which suits the little-endian fields of a BMP. The
// size may be at most 4, and the field must lie within the file.
uint32_t FieldOf(const host::Bytes& file, size_t offset, size_t size = 4) {
  uint32_t value = 0;
  memcpy(&value, file.data() + offset, size);
  return value;
}

// Rows are stored bottom first, hence height - 1 - y. In a picture of 3 by 2, (0, 0) lies at 54 +
// 4 * 3 = 66 and (0, 1) at 54.
gfx::Pixel PixelOf(const host::Bytes& file, int x, int y) {
  const int width = FieldOf(file, 18), height = FieldOf(file, 22);
  return FieldOf(file, kHeaderSize + 4 * ((height - 1 - y) * width + x));
}

// A file system that takes only so many bytes of a write, and says that all went well.
class ShortWrites : public EFI_FILE_PROTOCOL {
 public:
  // Only these two functions are filled in; the rest of the protocol stays null, so the writer can
  // call nothing else. The limit holds for each write, not for their sum.
  explicit ShortWrites(UINTN limit) : EFI_FILE_PROTOCOL{}, limit_(limit) {
    host::Implement<&ShortWrites::OnSetPosition>(SetPosition);
    host::Implement<&ShortWrites::OnWrite>(Write);
  }

 private:
  EFI_STATUS OnSetPosition(uint64_t) { return EFI_SUCCESS; }
  EFI_STATUS OnWrite(UINTN* size, const void*) {
    *size = std::min(*size, limit_);
    return EFI_SUCCESS;
  }

  UINTN limit_;
};

class BmpFile : public FirmwareTest {
 protected:
  host::Drive drive;
};

TEST_F(BmpFile, HoldsThe32BitPixelsBottomRowFirst) {
  gfx::Bitmap picture;
  ASSERT_TRUE(picture.Allocate(3, 2));
  // Each pixel differs, so a swapped row or column shows. The bottom left one is i = 3:
  // 0xFF04080C, stored as 12, 8, 4, 0xFF.
  for (int i = 0; i < 6; ++i) picture.Pixels()[i] = 0xFF000000 | (i + 1) * 0x010203;
  ASSERT_EQ(InitFileSystemList(), EFI_SUCCESS);
  {
    // The inner block ends the life of the file handle before the file system list is freed and
    // the content is read.
    const OpenFile file =
        OpenFileByPath(*gFileSystems, u"fs0:\\A.BMP", EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(WriteBmpFile(*file, picture), EFI_SUCCESS);
  }
  FreeFileSystemList();
  const host::Bytes file = drive.Content(u"\\A.BMP").value();
  ASSERT_THAT(file, SizeIs(kHeaderSize + 24));
  EXPECT_EQ(std::string(file.begin(), file.begin() + 2), "BM");
  // The file size of 78 is 54 of headers plus 3 * 2 * 4 = 24 of pixels. Rows of four-byte pixels
  // need no padding.
  const std::pair<size_t, uint32_t> fields[] = {{2, 78}, {6, 0},   {10, 54}, {14, 40}, {18, 3}, {22, 2},
                                                {30, 0}, {34, 24}, {38, 0},  {42, 0},  {46, 0}, {50, 0}};
  for (const auto& [offset, value] : fields) EXPECT_EQ(FieldOf(file, offset), value) << "at " << offset;
  EXPECT_EQ(FieldOf(file, 26, 2), 1u);
  EXPECT_EQ(FieldOf(file, 28, 2), 32u);
  // Blue first in each pixel.
  EXPECT_THAT(host::Bytes(file.begin() + kHeaderSize, file.begin() + kHeaderSize + 4), ElementsAre(12, 8, 4, 0xFF));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelOf(file, x, y), picture.At(x, y));
  }
}

TEST_F(BmpFile, IsWrittenOnlyWhenEveryByteIs) {
  gfx::Bitmap picture;
  ASSERT_TRUE(picture.Allocate(4, 4));
  // The file has 54 + 64 = 118 bytes, and this limit of 114 cuts the last pixel. The headers and
  // the pixels must go out in one write: split into 54 and 64, neither part would reach the limit.
  ShortWrites shortWrites(kHeaderSize + 60);
  EXPECT_EQ(WriteBmpFile(shortWrites, picture), EFI_UNSUPPORTED);
  ShortWrites allTaken(kHeaderSize + 64);
  EXPECT_EQ(WriteBmpFile(allTaken, picture), EFI_SUCCESS);
  EXPECT_EQ(WriteBmpFile(allTaken, gfx::Bitmap()), EFI_OUT_OF_RESOURCES);
}

TEST_F(BmpFile, IsNamedAfterTheVolumeAndTheMomentOfSaving) {
  // Two digits each for year, month, day, hour, minute and second. The year keeps its last two
  // digits, and leading zeros stay, so 2000 gives 00.
  const std::tuple<const CHAR16*, EFI_TIME, std::u16string> cases[] = {
      {u"fs1:\\", {2024, 3, 5, 14, 7, 9}, u"fs1:\\240305140709.BMP"},
      {u"fs12:\\", {2099, 12, 31, 23, 59, 58}, u"fs12:\\991231235958.BMP"},
      {u"fs0:\\", {2000, 1, 1, 0, 0, 0}, u"fs0:\\000101000000.BMP"},
  };
  for (const auto& [volume, time, name] : cases) EXPECT_EQ(ScreenshotFileName(volume, time).get(), name);
}

class Screenshots : public SetupTest {
 protected:
  Screenshots() { AddBootOption(1, "linux"); }

  host::Drive& AddUsbDrive(uint64_t capacity = 64 << 20) {
    host::Drive& drive = drives.emplace_back(host::DevicePath().Pci(2).Usb(drives.size()).Partition(1));
    drive.capacity = capacity;
    return drive;
  }

  // Answers arrive when the box has closed.
  void Ask(const CHAR16* message, uint8_t type, std::optional<uint8_t>& answer) {
    // The box waits inside the loop while the test goes on pressing keys. The answer is held by
    // reference and must outlive the box.
    RunInLoop([message, type, &answer] {
      uint8_t result = 0xFF;
      Post().DisplayMsgBox(u"Driver", message, type, &result);
      answer = result;
    });
  }

  static bool BackInSetup() { return gScreens->pageOnScreen.get() == gScreens->advancedFrame.get(); }

  // The drive dialog's texts, then those of the message after choosing the first drive.
  std::vector<std::u16string> SaveToFirstDrive() {
    Press(SCAN_F12);
    EXPECT_TRUE(Shows(u"Please select the USB flash drive"));
    Press(kEnter);
    return Texts();
  }

  // A list, because AddUsbDrive hands out references that must survive later additions.
  std::list<host::Drive> drives;
};

TEST_F(Screenshots, F12SavesTheScreenAsItWasToTheChosenUsbDrive) {
  drives.emplace_back(host::DevicePath().Pci(0x1F, 2).Sata(0).Partition(1));
  AddUsbDrive(32 << 20);
  AddUsbDrive();
  EnterSetup();
  OpenTab(u"Boot");
  FocusRow(u"Fast Boot");
  const gfx::Bitmap screen = CaptureScreen();

  Press(SCAN_F12);
  // The dialog numbers the USB drives alone; the message further down names the chosen one fs2,
  // where the SATA drive counts as well.
  EXPECT_THAT(Texts(), ElementsAre(u"Please select the USB flash drive", u"fs0:\\ [USB 32 MB]", u"fs1:\\ [USB 64 MB]",
                                   u"Cancel"));
  Press(SCAN_F12);  // nothing while the drives are shown
  Press(SCAN_DOWN);
  Press(kEnter);

  const std::vector<std::u16string> files = drives.back().Files();
  ASSERT_THAT(files, SizeIs(1));
  EXPECT_TRUE(std::regex_match(host::ToUtf8(files[0]), std::regex(R"(\\2403151\d{5}\.BMP)"))) << host::ToUtf8(files[0]);
  EXPECT_THAT(Texts(), ElementsAre(u"Screen Capture Successfully", u"Image saved in fs2:" + files[0], u"Ok"));
  EXPECT_THAT(std::next(drives.begin())->Files(), IsEmpty());

  const host::Bytes file = drives.back().Content(files[0]).value();
  // One screen of 1024 by 768 pixels: 54 + 1024 * 768 * 4.
  ASSERT_EQ(file.size(), 3'145'782u);
  ASSERT_EQ(screen.Width(), 1024);
  int differences = 0;
  for (int y = 0; y < screen.Height(); ++y) {
    // The mask leaves out the top byte of each pixel, so only the colours are compared.
    for (int x = 0; x < screen.Width(); ++x) differences += (PixelOf(file, x, y) ^ screen.At(x, y)) & 0xFFFFFF;
  }
  EXPECT_EQ(differences, 0);

  Press(kEnter);
  EXPECT_TRUE(BackInSetup());
  EXPECT_EQ(Focused(), u"Fast Boot");
  EXPECT_EQ(gScreens->pageOnScreen.get(), gScreens->currentPage.get());
  EXPECT_TRUE(MatchesFullRepaint());
}

TEST_F(Screenshots, EachFailureHasItsMessageAndLeavesNoFile) {
  struct Case {
    uint64_t capacity;
    bool readOnly;
    std::u16string message;
  };
  // The first case leaves room for 1,048,576 bytes, too few for a picture of 3,145,782.
  const Case cases[] = {
      {1 << 20, false, u"USB flash drive is out of resources."},
      {64 << 20, true, u"USB flash drive with NTFS format is not supported."},
  };
  host::Drive& drive = AddUsbDrive();
  EnterSetup();
  for (const Case& each : cases) {
    drive.capacity = each.capacity;
    drive.media.ReadOnly = each.readOnly;
    EXPECT_THAT(SaveToFirstDrive(), ElementsAre(u"Screen Capture Failed", each.message, u"Ok"));
    EXPECT_THAT(drive.Files(), IsEmpty());
    Press(kEnter);
    EXPECT_TRUE(BackInSetup());
  }
}

TEST_F(Screenshots, F12OnTheMessageOfASaveTakesNoSecondPicture) {
  host::Drive& drive = AddUsbDrive();
  EnterSetup();
  EXPECT_THAT(SaveToFirstDrive(), Contains(u"Screen Capture Successfully"));
  Press(SCAN_F12);
  EXPECT_THAT(Texts(), Contains(u"Screen Capture Successfully"));
  Press(kEnter);
  EXPECT_TRUE(BackInSetup());
  EXPECT_THAT(drive.Files(), SizeIs(1));
  EXPECT_THAT(SaveToFirstDrive(), Contains(u"Screen Capture Successfully")) << "F12 works again afterwards";
}

TEST_F(Screenshots, WithoutAUsbDriveF12SaysSo) {
  drives.emplace_back(host::DevicePath().Pci(0x1F, 2).Sata(0).Partition(1));
  EnterSetup();
  FocusRow(u"Security");
  // The second round shows that closing the message makes F12 work again.
  for (int time = 0; time < 2; ++time) {
    Press(SCAN_F12);
    EXPECT_THAT(Texts(), ElementsAre(u"Screen Capture Failed",
                                     u"Please ensure that USB flash drive with available \r\nspace is plugged in, and "
                                     u"try again.",
                                     u"Ok"));
    Press(SCAN_F12);  // not again inside its own message
    EXPECT_THAT(Texts(), SizeIs(3));
    Press(kEnter);
    EXPECT_TRUE(BackInSetup());
    EXPECT_EQ(Focused(), u"Security");
  }
}

TEST_F(Screenshots, CancellingTheDriveDialogSavesNothing) {
  host::Drive& drive = AddUsbDrive();
  EnterSetup();
  FocusRow(u"Security");
  for (const bool byButton : {false, true}) {
    Press(SCAN_F12);
    // Tab moves from the drives to the Cancel button, which Enter then presses; Esc needs no
    // second key.
    Press(byButton ? host::Key(u'\t') : host::Key(SCAN_ESC));
    if (byButton) Press(kEnter);
    EXPECT_TRUE(BackInSetup());
    EXPECT_EQ(Focused(), u"Security");
    EXPECT_THAT(drive.Files(), IsEmpty());
  }
}

// A message box takes the place of a dialog that waits for nothing, which then comes back as it was.
TEST_F(Screenshots, ADialogThatWaitsForNothingComesBackAfterTheScreenshot) {
  host::Drive& drive = AddUsbDrive();
  EnterSetup();
  RunInLoop([] { OpenDateTimeDialog(); });
  const std::vector<std::u16string> dialog = Texts();
  const std::u16string focused = Focused();
  Press(SCAN_F12);
  Press(SCAN_ESC);
  EXPECT_EQ(Texts(), dialog);

  EXPECT_THAT(SaveToFirstDrive(), ElementsAre(u"Screen Capture Successfully", testing::_, u"Ok"));
  Press(kEnter);
  EXPECT_THAT(drive.Files(), SizeIs(1));
  EXPECT_EQ(Texts(), dialog);
  EXPECT_EQ(Focused(), focused);

  // With its medium gone the drive is not offered, so F12 leads straight to the failure message,
  // another way back to the dialog.
  drive.media.MediaPresent = false;
  Press(SCAN_F12);
  EXPECT_TRUE(Shows(u"Screen Capture Failed"));
  Press(kEnter);
  EXPECT_EQ(Texts(), dialog);
  Press(SCAN_ESC);
  EXPECT_TRUE(BackInSetup());
}

TEST_F(Screenshots, F12WorksOverEveryScreenAndGivesItBack) {
  AddUsbDrive();
  EnterSetup();
  for (const host::Key key : {host::Key(SCAN_F9), host::Key(SCAN_F3), host::Key(SCAN_F6), host::Key(SCAN_F7)}) {
    Press(key);
    const ITEM_NODE* screen = gScreens->pageOnScreen;
    ASSERT_NE(screen, gScreens->advancedFrame.get());
    Press(SCAN_F12);
    EXPECT_TRUE(Shows(u"Please select the USB flash drive"));
    Press(SCAN_ESC);
    EXPECT_EQ(gScreens->pageOnScreen.get(), screen);
    // Esc closes the first three screens so that the next key starts from advanced mode. Simple
    // mode comes last and is left open.
    if (key.scanCode != SCAN_F7) Press(SCAN_ESC);
  }
}

// A second box inside the question must neither answer it nor end its wait.
TEST_F(Screenshots, AQuestionGoesOnWaitingAfterAScreenshotInsideIt) {
  host::Drive& drive = AddUsbDrive();
  EnterSetup();
  std::optional<uint8_t> answer;
  Ask(u"Erase everything?", kBoxYesNo, answer);
  // Moves off Yes, so that a focus reset by the inner boxes would be noticed.
  Press(SCAN_RIGHT);
  EXPECT_EQ(Focused(), u"No");

  Press(SCAN_F12);
  Press(SCAN_F10);  // function keys stay quiet while the question waits
  EXPECT_TRUE(Shows(u"Please select the USB flash drive"));
  Press(kEnter);
  EXPECT_TRUE(Shows(u"Screen Capture Successfully"));
  Press(kEnter);

  EXPECT_THAT(drive.Files(), SizeIs(1));
  // Both Enter presses went to the inner boxes; the answer is set only once the question itself
  // returns.
  EXPECT_EQ(answer, std::nullopt);
  EXPECT_THAT(Texts(), ElementsAre(u"Driver", u"Erase everything?", u"Yes", u"No"));
  // Closing the inner boxes must not clear the flag, as the question still waits.
  EXPECT_TRUE(gModalDialogActive);
  EXPECT_EQ(Focused(), u"No");
  Press(kEnter);
  // Buttons count from 0, so No is 1.
  EXPECT_EQ(answer, 1);
  EXPECT_TRUE(BackInSetup());
  EXPECT_FALSE(gModalDialogActive);
}

}  // namespace
