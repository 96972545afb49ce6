// The user profile page, opened through the vendor door with a callback of the test's own.
#include <gmock/gmock.h>

#include <list>

#include "board/info/vendor_variables.h"
#include "gui/controls/choices/list_box.h"
#include "gui/theme.h"
#include "lib/text.h"
#include "platform/protocol.h"
#include "screens/core/item_tree.h"
#include "screens/core/screen_state.h"
#include "tests/host/support/setup_fixture.h"
#include "tests/host/uefi/drive.h"
#include "update/profile_files.h"
#include "virtual-board/forms/profile_callback.h"
#include "virtual-board/stand_ins.h"

namespace {

using testing::Contains;
using testing::ElementsAre;

bool Has(std::u16string_view text, std::u16string_view part) { return text.find(part) != text.npos; }
bool AnyHas(const std::vector<std::u16string>& texts, std::u16string_view part) {
  return std::any_of(texts.begin(), texts.end(), [part](const std::u16string& text) { return Has(text, part); });
}

constexpr CHAR16 kEnter = u'\r';

// Turns a refusal by AppendFolder into a text, so that a test can compare both outcomes in the
// same way.
std::u16string PathAfter(std::u16string_view base, std::u16string_view name) {
  ProfilePath path{};
  StrCopy(path, base);
  return AppendFolder(path, name) ? std::u16string(path) : u"refused";
}

// CutLastFolder changes the path in place, so it works on a local copy here.
std::u16string Cut(std::u16string_view base) {
  ProfilePath path{};
  StrCopy(path, base);
  CutLastFolder(path);
  return path;
}

class ProfileFiles : public FirmwareTest {};

TEST_F(ProfileFiles, NamesThatLeaveTheFolderAreRefused) {
  const std::pair<std::u16string_view, bool> cases[] = {
      {u"MYPROFILE", true}, {u"a b-1", true},  {u"", false},      {u"..\\x", false},
      {u"a/b", false},      {u"fs0:x", false}, {u"\\EFI", false}, {u"x:", false},
  };
  for (const auto& [name, allowed] : cases)
    EXPECT_EQ(IsProfileNameAllowed(name), allowed) << std::string(name.begin(), name.end());
}

TEST_F(ProfileFiles, FoldersAreEnteredAndLeftWithinTheirVolume) {
  EXPECT_EQ(Cut(u"fs1:\\A\\B\\"), u"fs1:\\A\\");
  EXPECT_EQ(Cut(u"fs1:\\A\\"), u"fs1:\\");
  // The root of a volume has no folder to cut and comes back unchanged, so going up cannot leave
  // the volume.
  EXPECT_EQ(Cut(u"fs1:\\"), u"fs1:\\");
  EXPECT_EQ(PathAfter(u"fs1:\\A\\", u"B"), u"fs1:\\A\\B\\");
  // The path has room for 349 characters.
  const std::u16string base = u"fs1:\\" + std::u16string(300, u'x') + u"\\";
  // The base has 5 + 300 + 1 = 306 characters. A name of 42 and its closing backslash bring it to
  // 349, which just fits; a name of 43 would need 350.
  EXPECT_EQ(PathAfter(base, std::u16string(42, u'y')).size(), kProfilePathLength);
  EXPECT_EQ(PathAfter(base, std::u16string(43, u'y')), u"refused");
}

TEST_F(ProfileFiles, TheSettingsTextHasAMarkAStampAndCrLfLines) {
  Vector<PoolPtr<CHAR16>> lines;
  ASSERT_TRUE(lines.Append(DuplicateString(u"Fast Boot [Enabled]")));
  ASSERT_TRUE(lines.Append(DuplicateString(u"Name [abc]")));
  const Vector<CHAR16> text = BuildSettingsTextBuffer({2026, 3, 4, 5, 6, 7}, lines);
  EXPECT_EQ(std::u16string(text.begin(), text.end()),
            u"\xFEFF[2026/03/04 05:06:07]\r\nFast Boot [Enabled]\r\nName [abc]\r\n");
  // Without lines there is no text at all, not even the mark and the stamp.
  EXPECT_TRUE(BuildSettingsTextBuffer({2026, 3, 4}, {}).empty());
}

// What the board's driver would do: it keeps what it was given, and hands out its answer.
struct Callback {
  // The page takes a plain function pointer, which carries no object with it, so answers and
  // records are kept in static members.
  static inline int64_t loadResult = 0;
  static inline std::optional<host::Bytes> saved;  // null: no bytes
  static inline std::vector<host::Bytes> loaded;

  // Operation 0 loads: the buffer is copied at once, so a test can look at it after the page is
  // done with its own. Any other operation saves, and hands out the bytes through size and buffer.
  static EFIAPI int64_t Call(uint64_t operation, uint64_t* size, void** buffer) {
    if (operation == 0) {
      loaded.emplace_back(static_cast<uint8_t*>(*buffer), static_cast<uint8_t*>(*buffer) + *size);
      return loadResult;
    }
    *size = 0;
    *buffer = nullptr;
    // The result is 0 here too, so the page has to notice the null buffer and zero size to know
    // that there is nothing to save.
    if (!saved) return 0;
    *buffer = PoolAllocate(saved->size());
    // The caller gets a pool buffer of its own and no pointer into the static vector.
    memcpy(*buffer, saved->data(), saved->size());
    *size = saved->size();
    return 0;
  }
};

class ProfilePage : public SetupTest {
 protected:
  ProfilePage() {
    // Static members outlive a test, so each test starts by putting them back to a load that
    // succeeds and a save of seven bytes.
    Callback::loadResult = 0;
    Callback::saved = host::Bytes{'K', 'P', 'R', 'F', 1, 2, 3};
    Callback::loaded.clear();
  }

  void Open(UserProfileCallback callback = Callback::Call) {
    EnterSetup();
    // The page runs inside the loop while the test presses keys. The status gets its value when
    // RunUserProfilePage returns, so as long as it is empty the page is still open.
    RunInLoop([this, callback] { status = FindVendorSetup()->RunUserProfilePage(callback); });
    ASSERT_TRUE(Shows(u"KOVA User Profile"));
  }

  void Type(std::u16string_view text) {
    for (const char16_t key : text) Press(key);
  }

  // F2 or Ctrl+F2, a name, and Yes; gives the texts of the message that follows.
  std::vector<std::u16string> SaveAs(host::Key key, std::u16string_view name) {
    // The message is still on the screen when this returns; the caller closes it with Enter before
    // going on.
    Press(key);
    Type(name);
    Press(kEnter);
    return Texts();
  }

  // The elements of the entries of the list with that key.
  static std::vector<const CElement*> ListEntries(ItemKey key) {
    std::vector<const CElement*> entries;
    ForEachItem(*gScreens->pageOnScreen, [&](ITEM_NODE& node) {
      // Items with another key, or without a control, have no list entries to give.
      if (node.key != key || !node.Control()) return;
      for (const CListBoxItem* entry : WidgetsIn<CListBoxItem>(&node.Control()->GetElement()))
        entries.push_back(&entry->GetElement());
    });
    return entries;
  }

  // One height per entry in the order of the list. A name that wrapped onto a second line would
  // make its row taller than the others.
  static std::vector<int32_t> FolderRowHeights() {
    constexpr ItemKey kFolderList = 0xAB810;
    std::vector<int32_t> heights;
    for (const CElement* entry : ListEntries(kFolderList)) heights.push_back(entry->GetHeight());
    return heights;
  }

  // One flag per drive, in list order, read from the fill colour. The number of flags therefore
  // also tells how many drives are offered.
  static std::vector<bool> DriveMarks() {
    constexpr ItemKey kDriveList = 0xAB80F;
    std::vector<bool> marked;
    for (const CElement* entry : ListEntries(kDriveList)) marked.push_back(entry->GetFillColor() == theme::kFocusFill);
    return marked;
  }

  std::optional<EFI_STATUS> status;
  std::list<host::Drive> drives;
  // A std::list keeps its elements in place, so this reference stays valid when a test adds more
  // drives. It must be declared after the list, as members are initialised in the order of their
  // declaration.
  host::Drive& usb = drives.emplace_back(host::DevicePath().Pci(2).Usb(0).Partition(1));
};

// As in the update utility: a name too long for the list is shortened within its row.
TEST_F(ProfilePage, ALongNameKeepsToItsRow) {
  // The short name gives the height of an ordinary row to compare with.
  usb.AddFile(u"\\A.CMO", {1});
  usb.AddFile(u"\\A profile with a very long name for the evening gaming sessions with friends.CMO", {1});
  Open();
  const std::vector<int32_t> heights = FolderRowHeights();
  ASSERT_EQ(heights.size(), 2u);
  EXPECT_EQ(heights[0], heights[1]);
}

TEST_F(ProfilePage, ListsTheUsbDriveAndItsProfilesAndLeavesOnYes) {
  usb.AddFile(u"\\A.CMO", {1, 2, 3});
  usb.AddFile(u"\\NOTES.TXT", {1});
  usb.AddFolder(u"\\KEEP");
  Open();
  EXPECT_TRUE(Shows(u"Model:  NIMBO T610M-W") || Shows(u"Model: NIMBO T610M-W"));
  const std::vector<std::u16string> texts = Texts();
  EXPECT_TRUE(AnyHas(texts, u"A.CMO"));
  EXPECT_TRUE(AnyHas(texts, u"<DIR>"));
  EXPECT_FALSE(AnyHas(texts, u"NOTES.TXT"));
  Press(SCAN_ESC);
  EXPECT_TRUE(Shows(u"Do you want to exit KOVA User Profile?"));
  // The question opens with Yes in focus, so Enter alone leaves the page, as the second round
  // below does.
  Press(SCAN_RIGHT);  // No
  Press(kEnter);
  EXPECT_FALSE(status.has_value());
  EXPECT_FALSE(Shows(u"Do you want to exit KOVA User Profile?"));
  EXPECT_TRUE(Shows(u"Drive"));
  Press(SCAN_ESC);
  Press(kEnter);
  EXPECT_EQ(status, EFI_SUCCESS);
}

TEST_F(ProfilePage, F2ReplacesAProfileOfThatNameWhole) {
  // Longer than the seven bytes that get saved: if the file were overwritten without being
  // shortened, 33 old bytes would remain at its end.
  usb.AddFile(u"\\MYPROFILE.CMO", host::Bytes(40, 0xEE));
  Open();
  const std::vector<std::u16string> message = SaveAs(SCAN_F2, u"MYPROFILE");
  EXPECT_TRUE(AnyHas(message, u"BIOS settings saved: fs"));
  EXPECT_TRUE(AnyHas(message, u"MYPROFILE.CMO"));
  EXPECT_EQ(usb.Content(u"\\MYPROFILE.CMO"), Callback::saved);
  Press(kEnter);
  EXPECT_EQ(usb.OpenFileCount(), 0u);
}

TEST_F(ProfilePage, AFailedSaveKeepsTheOldProfile) {
  const host::Bytes old(40, 0xEE);
  usb.AddFile(u"\\MYPROFILE.CMO", old);
  Open();
  // The board now hands out no bytes, so the save must give up before it touches the file.
  Callback::saved.reset();
  EXPECT_THAT(SaveAs(SCAN_F2, u"MYPROFILE"), Contains(u"KOVA User Profile failed to save the profile."));
  EXPECT_EQ(usb.Content(u"\\MYPROFILE.CMO"), old);
  Press(kEnter);

  // There are bytes to save again, so the refusals that follow are due to the names.
  Callback::saved = host::Bytes{1, 2};
  for (const std::u16string_view name : {u"..\\X", u"A/B", u"fs0:X"}) {
    EXPECT_THAT(SaveAs(SCAN_F2, name), Contains(u"KOVA User Profile failed to save the profile."));
    Press(kEnter);
  }
  // A name that got through would show up as a second file.
  EXPECT_EQ(usb.Files(), std::vector<std::u16string>{u"\\MYPROFILE.CMO"});
  EXPECT_EQ(usb.OpenFileCount(), 0u);
}

// A drive that takes no file, or not the whole of one: the user is told, the old file stays, and no file is left open.
TEST_F(ProfilePage, ASaveThatCannotBeWrittenSaysSoAndKeepsTheOldFile) {
  const host::Bytes old{1, 2};
  usb.AddFile(u"\\MYPROFILE.CMO", old);
  usb.AddFile(u"\\MYPROFILE_setting.txt", old);
  Open();
  // The right Ctrl key here and the left one in the other tests, since both must count.
  const host::Key ctrlF2 = host::Key(SCAN_F2).With(EFI_RIGHT_CONTROL_PRESSED);
  const struct {
    const char* what;
    host::Key key;
    bool writeProtected;
    std::u16string_view message;
  } cases[] = {
      {"a full drive, F2", SCAN_F2, false, u"KOVA User Profile failed to save the profile."},
      {"a full drive, Ctrl+F2", ctrlF2, false, u"KOVA User Profile failed to save the profile."},
      {"a protected drive, F2", SCAN_F2, true, u"USB flash drive with NTFS format is not supported."},
      {"a protected drive, Ctrl+F2", ctrlF2, true, u"USB flash drive with NTFS format is not supported."},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    usb.capacity = 4;  // room for the two old files only
    // Set after the page was opened, so the page meets the protection when it saves. The drive is
    // full in these cases as well, and the message about NTFS has to win over the general one.
    usb.media.ReadOnly = each.writeProtected;
    const std::vector<std::u16string> message = SaveAs(each.key, u"MYPROFILE");
    EXPECT_THAT(message, Contains(std::u16string(each.message))) << testing::PrintToString(message);
    EXPECT_FALSE(AnyHas(message, u"BIOS settings saved"));
    // Closes the message. The checks after it need the page back in its plain state, which is also
    // where the next round starts.
    Press(kEnter);
    EXPECT_EQ(usb.Content(u"\\MYPROFILE.CMO"), old);
    EXPECT_EQ(usb.Content(u"\\MYPROFILE_setting.txt"), old);
    EXPECT_EQ(usb.OpenFileCount(), 0u);
    EXPECT_TRUE(Shows(u"Drive"));
  }
}

// A new name on a full drive: the file that the save made, still empty, is taken away again.
TEST_F(ProfilePage, ASaveThatCannotBeWrittenLeavesNoNewFile) {
  usb.AddFile(u"\\OLD.CMO", {1, 2});
  // OLD.CMO takes both bytes, so a new file can be created but not filled.
  usb.capacity = 2;
  Open();
  for (const host::Key key : {host::Key(SCAN_F2), host::Key(SCAN_F2).With(EFI_LEFT_CONTROL_PRESSED)}) {
    EXPECT_THAT(SaveAs(key, u"NEW"), Contains(u"KOVA User Profile failed to save the profile."));
    Press(kEnter);
    EXPECT_EQ(usb.Files(), std::vector<std::u16string>{u"\\OLD.CMO"});
    EXPECT_EQ(usb.OpenFileCount(), 0u);
  }
  // The folder list must not show the file that was taken away either.
  EXPECT_FALSE(AnyHas(Texts(), u"NEW"));
}

// The firmware that the board says runs: the facts of its flash image.
TEST_F(ProfilePage, NamesTheFirmwareOfTheFlash) {
  ASSERT_EQ(vboard::InstallFirmwareVersion(), EFI_SUCCESS);
  Open();
  for (const std::u16string_view line : {u"Model:  KOVA-VB1", u"Version:  1.00.B1", u"Date: 2026/12/29"})
    EXPECT_TRUE(AnyHas(Texts(), line)) << testing::PrintToString(Texts());
}

// Only USB drives are offered, and each opens the volume that it names, whatever lies between them.
TEST_F(ProfilePage, TheSecondUsbDriveOpensItsOwnVolume) {
  // This SATA drive stands between the two USB drives. If the page counted all volumes when
  // opening one, the second entry would lead to SATA.CMO.
  drives.emplace_back(host::DevicePath().Pci(0x1F, 2).Sata(0).Partition(1)).AddFile(u"\\SATA.CMO", {1});
  drives.emplace_back(host::DevicePath().Pci(2).Usb(1).Partition(1)).AddFile(u"\\SECOND.CMO", {2});
  usb.AddFile(u"\\FIRST.CMO", {3});
  Open();
  EXPECT_TRUE(AnyHas(Texts(), u"FIRST.CMO"));
  // While the folder list has the focus, the drive list marks the drive that it lists.
  EXPECT_THAT(DriveMarks(), ElementsAre(true, false));
  // Left goes from the folder list to the drive list, Home to its first entry and Down to the
  // second, so the result doesn't depend on where the focus was.
  Press(SCAN_LEFT);
  Press(SCAN_HOME);
  Press(SCAN_DOWN);
  Press(kEnter);
  const std::vector<std::u16string> texts = Texts();
  EXPECT_TRUE(AnyHas(texts, u"SECOND.CMO")) << testing::PrintToString(texts);
  EXPECT_FALSE(AnyHas(texts, u"FIRST.CMO"));
  EXPECT_FALSE(AnyHas(texts, u"SATA.CMO"));
  EXPECT_THAT(DriveMarks(), ElementsAre(false, true));
}

TEST_F(ProfilePage, ANameOfTwentyCharactersIsKept) {
  Open();
  // Of these 26 letters the field takes the first 20, A to T; the rest of the typing is dropped
  // and the save goes ahead.
  SaveAs(SCAN_F2, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_TRUE(usb.Content(u"\\ABCDEFGHIJKLMNOPQRST.CMO").has_value());
}

TEST_F(ProfilePage, AnEmptyNameSavesNothing) {
  Open();
  // Both kinds of save are tried, as each writes a file of its own.
  SaveAs(SCAN_F2, u"");
  SaveAs(host::Key(SCAN_F2).With(EFI_LEFT_CONTROL_PRESSED), u"");
  EXPECT_TRUE(usb.Files().empty());
  EXPECT_TRUE(Shows(u"Drive"));
}

TEST_F(ProfilePage, CtrlF2WritesTheSettingsAsTextWithoutPasswords) {
  usb.AddFile(u"\\MYPROFILE_setting.txt", host::Bytes(100000, 'x'));
  Open();
  const std::vector<std::u16string> message = SaveAs(host::Key(SCAN_F2).With(EFI_LEFT_CONTROL_PRESSED), u"MYPROFILE");
  EXPECT_TRUE(AnyHas(message, u"MYPROFILE_setting.txt"));
  const host::Bytes file = usb.Content(u"\\MYPROFILE_setting.txt").value();
  ASSERT_GE(file.size(), 4u);
  ASSERT_EQ(file.size() % 2, 0u);
  // FF FE is the mark 0xFEFF with its low byte first, which tells a reader that the text is
  // little-endian UTF-16.
  EXPECT_EQ(file[0], 0xFF);
  EXPECT_EQ(file[1], 0xFE);
  const std::u16string text(reinterpret_cast<const char16_t*>(file.data()), file.size() / 2);
  // The last line is closed like the others, so nothing may follow its line end.
  EXPECT_EQ(text.substr(text.size() - 2), u"\r\n");
  EXPECT_TRUE(Has(text, u" [Enabled]\r\n"));
  EXPECT_FALSE(Has(text, u"Password ["));
  EXPECT_FALSE(Has(text, u"xxxx")) << "the old file's tail is left";
  Press(kEnter);
  EXPECT_EQ(usb.OpenFileCount(), 0u);
}

TEST_F(ProfilePage, EnterLoadsAFileAndTellsWhatTheBoardSaid) {
  usb.AddFile(u"\\A.CMO", {7, 8, 9});
  const std::pair<int64_t, std::u16string> cases[] = {
      {0, u"BIOS settings loaded successfully!"},
      {-1, u"KOVA User Profile failed to load the profile. \n(File has been damaged)"},
      {-2, u"KOVA User Profile failed to load the profile. \n(File is not for this platform)"},
      {-3, u"KOVA User Profile failed to load the profile. \n(File is not for this CPU family)"},
      {-4, u"KOVA User Profile failed to load the profile. \n(File is not for this control version)"},
      {5, u"KOVA User Profile failed to load the profile. (Unknow error)"},
      {-5, u"KOVA User Profile failed to load the profile. (Unknow error)"},
  };
  Open();
  // Each round takes three presses: Enter on the file asks the question, Enter answers Yes, and
  // Enter closes the message. The page must then be back on the file for the next round.
  for (const auto& [result, text] : cases) {
    Callback::loadResult = result;
    Press(kEnter);
    ASSERT_TRUE(Shows(u"Do you want to load the BIOS settings?")) << testing::PrintToString(Texts());
    Press(kEnter);
    EXPECT_TRUE(Shows(text)) << result << " " << testing::PrintToString(Texts());
    Press(kEnter);
  }
  // One call per round, whatever the board answered: a failed load is not tried again.
  ASSERT_EQ(Callback::loaded.size(), std::size(cases));
  EXPECT_EQ(Callback::loaded.front(), (host::Bytes{7, 8, 9}));
  EXPECT_EQ(usb.OpenFileCount(), 0u);
}

// The folder is read again on Enter; an entry that has gone since it was listed is no file to load.
TEST_F(ProfilePage, AnEntryThatHasGoneSinceItWasListedIsIgnored) {
  usb.AddFile(u"\\A.CMO", {1});
  usb.AddFile(u"\\B.CMO", {2});
  Open();
  ASSERT_TRUE(AnyHas(Texts(), u"B.CMO"));
  // Moves to B.CMO, the last entry, while it still exists.
  Press(SCAN_END);

  // The file is deleted through the volume's own protocol, behind the back of the page, whose list
  // still shows it.
  auto* volume = HandleProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(usb.Handle());
  EFI_FILE_PROTOCOL* root = nullptr;
  EFI_FILE_PROTOCOL* file = nullptr;
  ASSERT_EQ(volume->OpenVolume(volume, &root), EFI_SUCCESS);
  ASSERT_EQ(root->Open(root, &file, const_cast<CHAR16*>(u"\\B.CMO"), EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE, 0),
            EFI_SUCCESS);
  // Delete also closes the file's handle, so the root is the one left to close.
  EXPECT_EQ(file->Delete(file), EFI_SUCCESS);
  EXPECT_EQ(root->Close(root), EFI_SUCCESS);

  Press(kEnter);
  EXPECT_FALSE(Shows(u"Do you want to load the BIOS settings?"));
  EXPECT_TRUE(Callback::loaded.empty());
  EXPECT_TRUE(Shows(u"Drive"));
}

TEST_F(ProfilePage, AnEmptyFileIsNotHandedToTheBoard) {
  usb.AddFile(u"\\A.CMO", {});
  Open();
  // The first Enter asks whether to load and the second says Yes. The file is found empty when it
  // is read, before the board is called.
  Press(kEnter);
  Press(kEnter);
  EXPECT_TRUE(Shows(u"KOVA User Profile failed to read the profile."));
  EXPECT_TRUE(Callback::loaded.empty());
}

// The board's settings as setup holds them.
std::span<uint8_t> SetupSettings() {
  // The result is a view of the buffer that setup works with, not a copy, so a test can change a
  // setting by writing through it. A failed lookup gives an empty span, which the caller must
  // check before it indexes.
  void* buffer = nullptr;
  uint64_t size = 0;
  const EFI_GUID guid = "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"_guid;
  if (EFI_ERROR(FindVendorSetup()->GetVariableByName(u"Setup", &guid, &buffer, &size))) return {};
  return {static_cast<uint8_t*>(buffer), size};
}

TEST_F(ProfilePage, TheBoardsProfileBringsAChangedValueBackAndADamagedOneChangesNothing) {
  // Uses the virtual board's callback in place of the test's own, so that what is saved really is
  // made from the settings and can be loaded back into them.
  Open(vboard::UserProfileCallback);
  const std::span<uint8_t> settings = SetupSettings();
  ASSERT_FALSE(settings.empty());
  // A copy is needed, since the view itself will show the changed bytes.
  const std::vector<uint8_t> saved(settings.begin(), settings.end());
  SaveAs(SCAN_F2, u"P");
  Press(kEnter);
  const host::Bytes file = usb.Content(u"\\P.CMO").value();

  // XOR with a value other than zero is sure to change the byte, whatever it held.
  settings[0] ^= 0x5A;
  Press(kEnter);  // P.CMO, the only file
  Press(kEnter);
  EXPECT_TRUE(Shows(u"BIOS settings loaded successfully!"));
  Press(kEnter);
  EXPECT_EQ(std::vector<uint8_t>(settings.begin(), settings.end()), saved);

  host::Bytes damaged = file;
  // One flipped bit in the last byte is enough to count as damage.
  damaged.back() ^= 1;
  usb.AddFile(u"\\P.CMO", damaged);
  settings[0] ^= 0x5A;
  // Taken after the second change: the refused load must leave these bytes, and not bring back the
  // saved ones.
  const std::vector<uint8_t> changed(settings.begin(), settings.end());
  Press(kEnter);
  Press(kEnter);
  EXPECT_TRUE(Shows(u"KOVA User Profile failed to load the profile. \n(File has been damaged)"));
  Press(kEnter);
  EXPECT_EQ(std::vector<uint8_t>(settings.begin(), settings.end()), changed);
}

TEST_F(ProfilePage, ANameThatFillsItsFieldEndsAtTheField) {
  Open();
  const std::span<uint8_t> settings = SetupSettings();
  // The field starts at byte 48 and holds 20 characters of two bytes, so it ends before byte 88,
  // where the Z goes. The settings must reach byte 90 for that.
  constexpr size_t kOwnerName = 48, kWidth = 20;
  ASSERT_GE(settings.size(), kOwnerName + 2 * kWidth + 2);
  // Copies the letter without its terminating zero, so the full field has no end mark of its own.
  for (size_t i = 0; i < kWidth; ++i) memcpy(&settings[kOwnerName + 2 * i], u"A", 2);
  memcpy(&settings[kOwnerName + 2 * kWidth], u"Z", 2);  // whatever follows the field
  SaveAs(host::Key(SCAN_F2).With(EFI_LEFT_CONTROL_PRESSED), u"T");
  const host::Bytes file = usb.Content(u"\\T_setting.txt").value();
  const std::u16string text(reinterpret_cast<const char16_t*>(file.data()), file.size() / 2);
  // The bracket must follow the twentieth A directly. Reading on to a zero would put the Z in
  // between.
  EXPECT_TRUE(Has(text, u"\r\nComputer Name [" + std::u16string(kWidth, u'A') + u"]\r\n"));
}

}  // namespace
