// The firmware update utility, as setup opens it when an update was asked for before the reset.
#include <gmock/gmock.h>

#include <list>

#include "engine/post/handshake.h"
#include "forms/strings/hii_strings.h"
#include "forms/variables/board_item_control.h"
#include "gui/controls/buttons/button.h"
#include "gui/controls/choices/list_box.h"
#include "gui/controls/graphs/value_bar.h"
#include "gui/theme.h"
#include "platform/efi/hob.h"
#include "platform/protocol.h"
#include "screens/core/screen_state.h"
#include "tests/host/support/fake_checker.h"
#include "tests/host/support/setup_fixture.h"
#include "tests/host/uefi/drive.h"
#include "tests/host/uefi/images.h"
#include "tests/host/uefi/status_codes.h"
#include "tests/host/uefi/variables.h"
#include "update/flash_from_drive.h"
#include "update/image/image_flash.h"
#include "update/net/update_connection.h"
#include "update/update_utility.h"

namespace {

using host::Capsule;
using host::FakeChecker;
using host::gImageCodeRan;
using host::gImageFake;
using host::gRunningFake;
using host::kEnter;
using host::Wire;
using testing::ElementsAre;

constexpr ItemKey kLogo = 0xAB802;

bool Has(std::u16string_view text, std::u16string_view part) { return text.find(part) != text.npos; }
bool AnyHas(const std::vector<std::u16string>& texts, std::u16string_view part) {
  return std::any_of(texts.begin(), texts.end(), [part](const std::u16string& text) { return Has(text, part); });
}

class UpdatePage : public SetupTest {
 protected:
  UpdatePage() {
    Wire<&gRunningFake>(running);
    Wire<&gImageFake>(fromImage);
    gImageCodeRan = false;
    fromImage.modelAfterValidate = "KV-B650";
    driver = host::ImageFile([this](EFI_HANDLE) {
      gImageCodeRan = true;
      return InstallProtocol(&fromImage.protocol);
    });
  }

  // Into the utility, past the update-method question, with the folder list of the first drive.
  void Open() {
    host::StoreValue(kEnterUpdateName, kEnterUpdateGuid, uint8_t{1});
    EnterSetup();
    ASSERT_TRUE(Shows(u"Please select the BIOS update method.")) << testing::PrintToString(Texts());
    Press(kEnter);  // chooses
    ASSERT_TRUE(Shows(u"Please select the BIOS update method."));
    Press(kEnter);  // acts
    ASSERT_TRUE(Shows(u"KOVA VX Flash 3 Utility v03.00")) << testing::PrintToString(Texts());
  }

  void OpenDrive() {
    Press(kEnter);
    ASSERT_TRUE(Shows(u"Folder"));
  }

  // Activates the entry of the folder list with that name.
  void Activate(std::u16string_view name) {
    size_t position = 0;
    bool found = false;
    for (const std::u16string& text : Texts()) {
      if (text.size() < 3 || text[2] != u'/') continue;  // "12/29/2026 03:46 ..." is a line of the list
      if (text.ends_with(std::u16string(u"        ") + std::u16string(name))) {
        found = true;
        break;
      }
      ++position;
    }
    ASSERT_TRUE(found) << testing::PrintToString(Texts());
    Press(SCAN_HOME);
    for (size_t i = 0; i < position; ++i) Press(SCAN_DOWN);
    Press(kEnter);
  }

  // Activates the file, answers Yes to reading it, and gives the texts of the next dialog.
  std::vector<std::u16string> Read(std::u16string_view name) {
    Activate(name);
    EXPECT_TRUE(Shows(u"Do you want to read this file?")) << testing::PrintToString(Texts());
    Press(kEnter);
    return Texts();
  }

  FakeChecker running{"KV-X670"};
  FakeChecker fromImage{"KV-X670"};
  host::Bytes driver;
  std::list<host::Drive> drives;
  host::Drive& usb = drives.emplace_back(host::DevicePath().Pci(2).Usb(0).Partition(1));
};

TEST_F(UpdatePage, OpensOnceAndLeavesOnYesOnly) {
  Open();
  EXPECT_EQ(host::StoredValue<uint8_t>(kEnterUpdateName, kEnterUpdateGuid), 0);
  EXPECT_TRUE(Shows(u"File Path: fs0:\\"));
  EXPECT_TRUE(Shows(u"Internet (Offline)"));
  Press(SCAN_ESC);
  ASSERT_TRUE(Shows(u"Do you want to leave VX Flash 3?"));
  Press(SCAN_RIGHT);  // No
  Press(kEnter);
  EXPECT_TRUE(Shows(u"KOVA VX Flash 3 Utility v03.00"));
  Press(SCAN_ESC);
  ASSERT_TRUE(Shows(u"Do you want to leave VX Flash 3?")) << testing::PrintToString(Texts());
  Press(kEnter);
  EXPECT_FALSE(Shows(u"KOVA VX Flash 3 Utility v03.00")) << testing::PrintToString(Texts());
  EXPECT_EQ(reset, std::nullopt);
}

// The request then stays, and the next boot opens the utility again: the log says why.
TEST_F(UpdatePage, AFailedClearOfTheRequestIsLogged) {
  host::FailWritesOf(kEnterUpdateName);
  Open();
  EXPECT_EQ(host::StoredValue<uint8_t>(kEnterUpdateName, kEnterUpdateGuid), 1);
  EXPECT_THAT(host::DebugText(), testing::HasSubstr("Clearing \"EnterVxUpdate\" failed: EFI_DEVICE_ERROR\n"));
}

// One press only chooses; Next acts on the choice, and does nothing without one.
TEST_F(UpdatePage, NextActsOnTheMethodThatWasChosen) {
  host::StoreValue(kEnterUpdateName, kEnterUpdateGuid, uint8_t{1});
  EnterSetup();
  ASSERT_TRUE(Shows(u"Please select the BIOS update method."));
  Press(SCAN_RIGHT);
  Press(SCAN_RIGHT);
  ASSERT_EQ(Focused(), u"Next");
  Press(kEnter);
  EXPECT_TRUE(Shows(u"Please select the BIOS update method."));
  Press(SCAN_LEFT);
  Press(SCAN_LEFT);
  ASSERT_EQ(Focused(), u"via Storage Devices(s)");
  Press(kEnter);
  Press(SCAN_RIGHT);
  Press(SCAN_RIGHT);
  Press(kEnter);
  EXPECT_TRUE(Shows(u"KOVA VX Flash 3 Utility v03.00")) << testing::PrintToString(Texts());
  EXPECT_EQ(Focused(), u"fs0:\\ [64 MB]");  // the drive list
}

TEST_F(UpdatePage, TheToolsTabOpensItAndLeavingReturnsThere) {
  EnterSetup();
  OpenTab(u"Tools");
  OpenRow(u"Firmware Update");
  ASSERT_TRUE(Shows(u"Please select the BIOS update method.")) << testing::PrintToString(Texts());
  Press(kEnter);
  Press(kEnter);
  ASSERT_TRUE(Shows(u"KOVA VX Flash 3 Utility v03.00"));
  Press(SCAN_ESC);
  Press(kEnter);
  EXPECT_EQ(PageTitle(), u"Tools");
  EXPECT_EQ(Focused(), u"Firmware Update");
}

TEST_F(UpdatePage, WithoutADriveThePageHasNoListsAndStillWorks) {
  drives.clear();
  Open();
  EXPECT_FALSE(AnyHas(Texts(), u"MB]"));
  Press(SCAN_ESC);
  ASSERT_TRUE(Shows(u"Do you want to leave VX Flash 3?")) << testing::PrintToString(Texts());
  Press(kEnter);
  EXPECT_FALSE(Shows(u"KOVA VX Flash 3 Utility v03.00"));
}

class UpdatePageInLanguage : public UpdatePage, public testing::WithParamInterface<const char*> {};

// The longest translations of the internet state must not be cut off by the button.
TEST_P(UpdatePageInLanguage, TheInternetStateFitsItsButton) {
  host::StoreValue(u"PlatformLang", kGlobalVariableGuid, std::string(GetParam()) + '\0');
  host::StoreValue(kEnterUpdateName, kEnterUpdateGuid, uint8_t{1});
  EnterSetup();
  Press(kEnter);
  Press(kEnter);
  ASSERT_STREQ(CurrentLanguage, GetParam());
  const ITEM_NODE* node = FindItemNode(VxFlashPage(), kVxFlashInternetButton);
  ASSERT_TRUE(node && node->Control());
  const CTextWidget& text = static_cast<CButton*>(node->Control())->GetTextWidget();
  ASSERT_FALSE(text.GetText().empty());
  EXPECT_LE(text.GetTextLayout().GetTextWidth(), text.GetElement().GetWidth());
  EXPECT_LE(text.GetElement().GetAbsoluteX() + text.GetElement().GetWidth(),
            node->element->GetAbsoluteX() + node->element->GetWidth());
}

INSTANTIATE_TEST_SUITE_P(LongTranslations, UpdatePageInLanguage, testing::Values("ru-RU", "ja-JP", "es-ES", "fr-FR"));

// Byte 9 leaves the logo out, byte 24 offers the internet update. A board variable that cannot be read offers nothing
// and leaves nothing out, whatever its bytes hold.
TEST_F(UpdatePage, TheBoardsFlagsLeaveOutTheLogoAndTheInternetUpdate) {
  BoardItemControl logoLeftOut{};
  logoLeftOut.leaveItemOut = 1;
  const struct {
    const char* name;
    host::Bytes variable;
    bool logo;
  } cases[] = {
      {"unreadable", host::Bytes(40, 0xFF), true},
      {"logo left out", host::CopyBytes(&logoLeftOut, sizeof logoLeftOut), false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    Boot([&] {
      host::StoreVariable(u"SIBoardItemControl", kBoardItemControlGuid, test.variable, kStoredBootVariable);
      host::StoreValue(kEnterUpdateName, kEnterUpdateGuid, uint8_t{1});
      EnterSetup();
      ASSERT_TRUE(Shows(u"KOVA VX Flash 3 Utility v03.00")) << testing::PrintToString(Texts());
      EXPECT_FALSE(Shows(u"Please select the BIOS update method."));
      EXPECT_FALSE(AnyHas(Texts(), u"Internet"));
      EXPECT_EQ(FindItemNode(VxFlashPage(), kVxFlashInternetHolder), nullptr);
      EXPECT_EQ(FindItemNode(VxFlashPage(), kLogo) != nullptr, test.logo);
    });
  }
}

// A boot that starts in the utility has no page to go back to, and asks for no method.
TEST_F(UpdatePage, ARecoveryOrFlashUpdateBootOffersOnlyTheDrivesAndResetsOnLeaving) {
  for (const EFI_BOOT_MODE mode : {BOOT_IN_RECOVERY_MODE, BOOT_ON_FLASH_UPDATE}) {
    SCOPED_TRACE(mode);
    Boot([&] {
      EFI_HOB_HANDOFF_INFO_TABLE handOff[2] = {};
      handOff[0].Header = {EFI_HOB_TYPE_HANDOFF, sizeof handOff[0]};
      handOff[0].BootMode = mode;
      handOff[1].Header = {EFI_HOB_TYPE_END_OF_HOB_LIST, sizeof(EFI_HOB_GENERIC_HEADER)};
      EXPECT_EQ(gBS->InstallConfigurationTable(&kHobListGuid, handOff), EFI_SUCCESS);
      EnterSetup();
      if (mode == BOOT_ON_FLASH_UPDATE) {  // it came without a capsule
        ASSERT_TRUE(Shows(u"Update failed!")) << testing::PrintToString(Texts());
        Press(kEnter);
      }
      ASSERT_TRUE(Shows(u"KOVA VX Flash 3 Utility v03.00")) << testing::PrintToString(Texts());
      EXPECT_FALSE(Shows(u"Please select the BIOS update method."));
      Press(SCAN_ESC);
      ASSERT_TRUE(Shows(u"Do you want to leave VX Flash 3?"));
      Press(kEnter);
      EXPECT_EQ(reset, EfiResetCold);
    });
  }
}

// Drive encryption that was set up with the TPM, which the settings now switch off, would lock the disk.
TEST_F(UpdatePage, WarnsOfDriveEncryptionBeforeReadingAndStopsOnNo) {
  const EFI_GUID setupGuid = "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"_guid;
  host::Bytes setup = host::StoredVariable(u"Setup", setupGuid).value_or(host::Bytes(441, 0));
  setup[13] = 1;
  setup[18] = 0;
  host::StoreVariable(u"Setup", setupGuid, setup);
  usb.AddFile(u"\\NEW.CAP", Capsule(driver));
  Open();
  OpenDrive();
  Activate(u"NEW.CAP");
  ASSERT_TRUE(Shows(u"Important Notice!!!")) << testing::PrintToString(Texts());
  EXPECT_TRUE(AnyHas(Texts(), u"Bitlocker recovery key"));
  Press(SCAN_RIGHT);  // No
  Press(kEnter);
  EXPECT_TRUE(Shows(u"KOVA VX Flash 3 Utility v03.00"));
  EXPECT_FALSE(gImageCodeRan);
}

TEST_F(UpdatePage, ShowsTheRunningFirmwareAsItsCheckerDescribesIt) {
  host::Install(&running.protocol);
  Open();
  EXPECT_TRUE(Shows(u"Model:  KV-X670"));
  EXPECT_TRUE(Shows(u"Version:  1.20.B3"));
  EXPECT_TRUE(Shows(u"Date: 2026-12-01"));
}

// Any volume may hold an image: the drive list shows them all, and entry n opens "fs<n>:\".
TEST_F(UpdatePage, EveryDriveIsListedAndOpenedByItsNumber) {
  drives.emplace_back(host::DevicePath().Pci(0x1F, 2).Sata(0).Partition(1)).AddFile(u"\\ON_SATA.CAP", {1});
  usb.AddFile(u"\\ON_USB.CAP", {1});
  Open();
  EXPECT_TRUE(AnyHas(Texts(), u"fs0:\\ ["));
  EXPECT_TRUE(AnyHas(Texts(), u"fs1:\\ ["));
  const bool usbFirst = AnyHas(Texts(), u"ON_USB.CAP");
  EXPECT_NE(usbFirst, AnyHas(Texts(), u"ON_SATA.CAP"));
  Press(SCAN_DOWN);
  Press(kEnter);
  EXPECT_TRUE(Shows(u"File Path: fs1:\\")) << testing::PrintToString(Texts());
  EXPECT_EQ(AnyHas(Texts(), u"ON_SATA.CAP"), usbFirst);
  EXPECT_NE(AnyHas(Texts(), u"ON_USB.CAP"), usbFirst);
}

// Once the folder list has the focus, the drive list still shows which drive it lists; a choice that is no longer on
// the list is not shown.
TEST_F(UpdatePage, TheDriveListMarksTheOpenDrive) {
  drives.emplace_back(host::DevicePath().Pci(0x1F, 2).Sata(0).Partition(1));
  Open();
  const auto marks = [] {
    const auto* list = static_cast<CListBox*>(VxFlashItem(kVxFlashDriveList)->Control());
    std::vector<bool> marked;
    for (const CListBoxItem* entry : WidgetsIn<CListBoxItem>(&list->GetElement()))
      marked.push_back(entry->GetElement().GetFillColor() == theme::kFocusFill);
    return marked;
  };
  EXPECT_THAT(marks(), ElementsAre(false, false));
  Press(SCAN_DOWN);
  Press(kEnter);
  ASSERT_TRUE(Shows(u"File Path: fs1:\\"));
  EXPECT_THAT(marks(), ElementsAre(false, true));
}

TEST_F(UpdatePage, WalksFoldersAndListsOnlyImages) {
  usb.AddFile(u"\\BIOS\\OLD\\A.CAP", {1});
  usb.AddFile(u"\\BIOS\\b.cap", {1});
  usb.AddFile(u"\\BIOS\\NOTES.TXT", {1});
  Open();
  OpenDrive();
  Activate(u"BIOS");
  EXPECT_TRUE(Shows(u"File Path: fs0:\\BIOS\\"));
  std::vector<std::u16string> texts = Texts();
  EXPECT_TRUE(AnyHas(texts, u"<DIR>        OLD"));
  EXPECT_TRUE(AnyHas(texts, u"b.cap"));
  EXPECT_FALSE(AnyHas(texts, u"NOTES.TXT"));
  Activate(u"OLD");
  EXPECT_TRUE(Shows(u"File Path: fs0:\\BIOS\\OLD\\"));
  EXPECT_TRUE(AnyHas(Texts(), u"A.CAP"));
  if (AnyHas(Texts(), u"        ..")) {  // as far as the drive reports it
    Activate(u"..");
    EXPECT_TRUE(Shows(u"File Path: fs0:\\BIOS\\"));
  }
}

// A path too long for its line is cut short there, and does not run into the lists below it.
TEST_F(UpdatePage, ALongPathKeepsToItsLine) {
  const std::u16string folder = u"Firmware images for the board in the lab, older versions that we keep for a while";
  usb.AddFile(u"\\" + folder + u"\\" + folder + u"\\A.CAP", {1});
  Open();
  OpenDrive();
  const int32_t height = VxFlashItem(kVxFlashPathLine)->Control()->GetElement().GetHeight();
  Activate(folder);
  Activate(folder);
  EXPECT_TRUE(Shows(u"File Path: fs0:\\" + folder + u"\\" + folder + u"\\"));
  EXPECT_EQ(VxFlashItem(kVxFlashPathLine)->Control()->GetElement().GetHeight(), height);
}

// A folder that the drive's file system cannot open, as its path is too long for it, is not entered.
TEST_F(UpdatePage, AFolderThatTheDriveCannotOpenIsNotEntered) {
  const std::u16string a(100, u'A'), b(100, u'B'), c(100, u'C');
  usb.AddFile(u"\\" + a + u"\\" + b + u"\\" + c + u"\\E.CAP", {1});
  Open();
  OpenDrive();
  Activate(a);
  Activate(b);
  const std::u16string line = u"File Path: fs0:\\" + a + u"\\" + b + u"\\";
  ASSERT_TRUE(Shows(line));
  Activate(c);
  EXPECT_TRUE(Shows(line));
  EXPECT_TRUE(AnyHas(Texts(), c));
}

// A long folder is indexed in full, and an index that the folder no longer holds does nothing.
TEST_F(UpdatePage, AFolderOfHundredsOfImagesOpensTheEntryChosen) {
  for (char16_t i = 0; i < 300; ++i)
    usb.AddFile(std::u16string(u"\\F") + char16_t(u'A' + i / 26 % 26) + char16_t(u'A' + i % 26) + u".CAP", {1});
  usb.AddFile(u"\\LAST.CAP", {});  // the 301st: the only one that reads as empty
  Open();
  OpenDrive();
  Press(SCAN_END);
  Press(kEnter);
  ASSERT_TRUE(Shows(u"Do you want to read this file?")) << testing::PrintToString(Texts());
  Press(kEnter);
  EXPECT_TRUE(Shows(u"Reading failed!")) << testing::PrintToString(Texts());
  Press(kEnter);

  ITEM_NODE* list = VxFlashItem(kVxFlashFolderList);
  ASSERT_NE(list, nullptr);
  for (int32_t index : {301, 0x7FFFFFFF}) {
    OnFolderListSelect(*list->record, &index);
    EXPECT_FALSE(Shows(u"Do you want to read this file?"));
  }
  EXPECT_EQ(usb.OpenFileCount(), 0u);
}

TEST_F(UpdatePage, RefusesWhatIsNoProperImageAndRunsNothingOfIt) {
  host::Install(&running.protocol);
  const host::Bytes good = Capsule(driver);
  usb.AddFile(u"\\A_EMPTY.CAP", {});
  usb.AddFile(u"\\B_RANDOM.CAP", host::Bytes(4096, 0x5A));
  usb.AddFile(u"\\C_SHORT.CAP", host::Bytes(good.begin(), good.end() - 8));
  usb.AddFile(u"\\D_REFUSED.CAP", good);
  const std::pair<std::u16string_view, std::u16string> expected[] = {
      {u"A_EMPTY.CAP", u"Reading failed!"},
      {u"B_RANDOM.CAP", u"Selected file is not a UEFI BIOS!"},
      {u"C_SHORT.CAP", u"Selected file is not a UEFI BIOS!"},
      {u"D_REFUSED.CAP", u"Selected file is not a proper BIOS!"},
  };
  Open();
  OpenDrive();
  running.validateResult = 1;  // as the board's checker does for a changed byte or another board's image
  for (const auto& [name, message] : expected) {
    EXPECT_THAT(Read(name), testing::Contains(message));
    Press(kEnter);
    EXPECT_TRUE(Shows(u"KOVA VX Flash 3 Utility v03.00"));
  }
  EXPECT_FALSE(gImageCodeRan);
  EXPECT_EQ(usb.OpenFileCount(), 0u);
  EXPECT_EQ(reset, std::nullopt);
}

TEST_F(UpdatePage, AnAcceptedImageIsShownAskedForFlashedWithTheBarAndResets) {
  host::Install(&running.protocol);
  usb.AddFile(u"\\BIOS\\NEW.CAP", Capsule(driver));
  fromImage.counter = 200;
  std::vector<std::u16string> during;
  std::vector<int32_t> filled;  // of the 768 pixels inside the bar
  fromImage.onFlash = [&](ImageCheckerProgress progress) {
    during = Texts();
    const auto& bar =
        *static_cast<CValueBar*>(FindItemNode(gScreens->pageOnScreen.get(), kVxFlashProgressBar)->Control());
    for (const uint32_t left : {200u, 50u, 250u, 0u}) {
      fromImage.counter = left;
      progress();
      filled.push_back(bar.GetBar().GetWidth());
    }
  };
  Open();
  // An internet connection left up in the utility, which must end before the reset.
  gConnection->connected = true;
  gConnection->connectedType = ConnectionType::Dhcp;
  OpenDrive();
  Activate(u"BIOS");
  const std::vector<std::u16string> question = Read(u"NEW.CAP");
  EXPECT_THAT(question, testing::Contains(u"Do you really want to update BIOS?"));
  EXPECT_TRUE(AnyHas(question, u"BIOS information:\n  Model: KV-B650\n  Ver. 1.20.B3\n  Date: 2026-12-01"));
  EXPECT_TRUE(gImageCodeRan);
  EXPECT_TRUE(gConnection->connected);
  Press(kEnter);
  EXPECT_FALSE(gConnection->connected);
  EXPECT_TRUE(AnyHas(during, u"Model: KV-B650")) << testing::PrintToString(Texts());  // the "File" box
  EXPECT_TRUE(AnyHas(during, u"File Path: fs0:\\BIOS\\KV-B650-KOVA-1.20.B3.CAP")) << testing::PrintToString(during);
  EXPECT_TRUE(AnyHas(during, u"Processing..."));
  EXPECT_THAT(filled, ElementsAre(0, 576, 576, 768)) << "a counter above its start is ignored";
  EXPECT_TRUE(Shows(u"Update successfully! System will be reset!"));
  RunFor(5s);
  EXPECT_EQ(reset, EfiResetCold);
  *gConnection = {};
}

TEST_F(UpdatePage, DecliningOrAFailedFlashPutsTheRunningCheckerBack) {
  host::Install(&running.protocol);
  usb.AddFile(u"\\NEW.CAP", Capsule(driver));
  fromImage.flashResult = 3;
  Open();
  OpenDrive();
  for (const bool yes : {false, true}) {
    Read(u"NEW.CAP");
    if (!yes) Press(SCAN_RIGHT);
    Press(kEnter);
    if (yes) {
      EXPECT_TRUE(Shows(u"BIOS update failed!")) << testing::PrintToString(Texts());
      EXPECT_TRUE(Shows(u"Erase failed at 0x1000"));
      Press(kEnter);
    }
    EXPECT_EQ(LocateProtocol<ImageCheckerProtocol>(), &running.protocol);
    EXPECT_EQ(host::HandlesOf(ImageCheckerProtocol::kGuid).size(), 1u);
    EXPECT_TRUE(Shows(u"KOVA VX Flash 3 Utility v03.00"));
    EXPECT_TRUE(Shows(u"Help"));
    EXPECT_FALSE(Shows(u"Processing..."));
  }
  EXPECT_EQ(running.validated.size(), 2u);
  EXPECT_EQ(reset, std::nullopt);
}

}  // namespace
