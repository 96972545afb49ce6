#include "engine/boot/boot_order.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/records/form_tables.h"
#include "forms/strings/hii_strings.h"
#include "forms/variables/variable_cache.h"
#include "lib/text.h"
#include "screens/engine_pages/listed_settings.h"
#include "screens/engine_pages/page_lookup.h"
#include "screens/fan/fan_page.h"
#include "screens/favourites/favourites.h"
#include "screens/front/boot_menu_popup.h"
#include "screens/front/change_list.h"
#include "screens/front/date_time_dialog.h"
#include "screens/front/front_page.h"
#include "screens/front/save_reset_dialog.h"
#include "screens/search/search.h"
#include "tests/host/support/ifr_builder.h"
#include "tests/host/support/setup_fixture.h"
#include "tests/host/uefi/drive.h"
#include "tests/host/uefi/hii.h"
#include "tests/host/uefi/images.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Lines = std::vector<std::u16string>;

constexpr EFI_GUID kLayoutGuid = "4DB88A62-6721-47A0-9082-280B00323594"_guid;
constexpr std::u16string_view kNoChanges = u"You have not made any changes to the BIOS settings.";

class FrontTest : public SetupTest {
 protected:
  static void SetClock(EFI_TIME time) { ASSERT_EQ(gRT->SetTime(&time), EFI_SUCCESS); }

  static Lines LinesOf(const ChangeLines& lines) {
    Lines texts;
    for (const PoolPtr<CHAR16>& line : lines) texts.emplace_back(line.get());
    return texts;
  }

  // The texts on the screen that are among these, in the order of their places.
  static Lines InScreenOrder(Lines texts) {
    std::erase_if(texts, [](const std::u16string& text) { return !Shows(text); });
    const auto placeOf = [](const std::u16string& text) {
      const ScreenPoint centre = CentreOf(ElementOf(text));
      return std::pair(centre.y, centre.x);
    };
    std::sort(texts.begin(), texts.end(), [&](const auto& a, const auto& b) { return placeOf(a) < placeOf(b); });
    return texts;
  }

  void AddFourBootOptions() {
    AddBootOption(1, "linux", EFI_SUCCESS);
    AddBootOption(2, "hidden", EFI_SUCCESS, LOAD_OPTION_ACTIVE | LOAD_OPTION_HIDDEN);
    AddBootOption(3, "off", EFI_SUCCESS, 0);
    AddBootOption(4, "rescue", EFI_SUCCESS);
  }

  // Setup in advanced mode with the four boot options, where F8 opens nothing.
  void EnterAdvancedModeWithFourBootOptions() {
    AddFourBootOptions();
    EnterSetup();
    Press(SCAN_F8);
    EXPECT_EQ(gScreens->pageOnScreen, gScreens->advancedFrame) << "F8 in advanced mode";
  }

  // The boot menu of the four, which shows neither the hidden option nor the inactive one.
  static auto IsTheBootMenuOfTheFour() { return ElementsAre(u"Boot Menu", u"linux", u"rescue", u"Cancel"); }

  void EnterFrontPage() {
    EnterSetup();
    RunInLoop(ShowFrontPage);
  }

  void DragOnto(std::u16string_view text, std::u16string_view target, ScreenPoint beyond) {
    const ScreenPoint to = CentreOf(ElementOf(target));
    Drag(CentreOf(ElementOf(text)), {to.x + beyond.x, to.y + beyond.y}, 20);
  }
};

// The change list

TEST_F(FrontTest, TheChangeListTellsEveryVisibleSettingThatDiffersFromEntry) {
  EnterSetup();
  EXPECT_THAT(LinesOf(BuildChangeList()), IsEmpty());
  Change(u"Computer Name", u"Attic");
  Change(u"CPU Core Voltage", 1);
  Change(u"CPU Core Offset (mV)", -15);
  Change(u"Highest Card Address", 0x1FFFFFFFFF);  // differs only above 32 bits
  Change(u"Board Lighting", 0);
  Change(u"Lighting Color", 0xAB);  // greyed by now
  Change(u"Serial Port Address", 0x2F8);
  Change(u"Serial Port", 0);  // hides the address
  Change(u"Fast Boot", 1);
  Change(u"Fast Boot", 0);
  Change(u"Power-On Log", 1);              // on a page that is not listed
  Change(u"Time Since Power-On (s)", 99);  // a reading
  EXPECT_THAT(LinesOf(BuildChangeList()),
              testing::UnorderedElementsAre(u"Computer Name [KOVA]->[Attic]", u"CPU Core Voltage [Auto]->[Offset]",
                                            u"CPU Core Offset (mV) [0]->[-15]",
                                            u"Highest Card Address [ffffffffff]->[1fffffffff]",
                                            u"Board Lighting [While Running]->[Off]", u"Lighting Color [1cecfe]->[ab]",
                                            u"Serial Port [Enabled]->[Disabled]"));
}

// The change list, the search and the exported settings take a check box shown as a switch as a check box.
TEST_F(FrontTest, ASwitchCountsWhereACheckBoxDoes) {
  constexpr EFI_GUID kSwitchGuid = "7FDE1BF0-D936-4E50-AEF6-56A16D461CB6"_guid;
  constexpr EFI_GUID kPumpStoreGuid = "5A5B5C5D-1112-4314-8516-171819202122"_guid;
  constexpr EFI_STRING_ID kPump = 4, kMore = 5;
  const Ifr forms = Ifr()
                        .Formset(kBoardFormsetGuid)
                        .EfiVarstore(1, kPumpStoreGuid, "Pump", 1)
                        .Form(30000, Ifr::kFormsetTitle)
                        .Ref(30001, {.store = 0, .prompt = kMore})
                        .End()
                        .Form(30001, kMore)
                        .Checkbox({.id = 1, .store = 1, .prompt = kPump})
                        .Op(EFI_IFR_GUID_OP, kSwitchGuid);
  host::PackageList(kTestFormsetGuid)
      .Forms(forms.Opcodes())
      .Strings("en-US", {{1, u"English"}, {Ifr::kFormsetTitle, u"Cooling"}, {kMore, u"More"}, {kPump, u"Pump"}})
      .Register();
  EnterSetup();
  const PageRecord* page = FindPageByKey(30001);
  ASSERT_TRUE(page);
  const ControlRecord& pump = *PageControls(*page).front();
  ASSERT_EQ(pump.type, ControlType::Switch);

  Change(u"Pump", uint8_t{1});
  EXPECT_THAT(LinesOf(BuildChangeList()), ElementsAre(u"Pump [Disabled]->[Enabled]"));
  EXPECT_TRUE(IsListedSetting(pump)) << "the settings text lists what this does";
  EXPECT_EQ(std::u16string(DescribeSetting(pump).get()), u"Pump [Enabled]");
  EXPECT_EQ(FindSearchMatches(u"pump").size(), 1u);
}

TEST_F(FrontTest, LookingAtPagesWhoseReadingsMoveChangesNothing) {
  EnterSetup();
  for (const auto* tab : {u"Tuning", u"Monitor"}) {
    OpenTab(tab);
    RunFor(4s);
  }
  EXPECT_THAT(LinesOf(BuildChangeList()), IsEmpty());
}

TEST_F(FrontTest, OkSavesResetsAndLeavesALogForTheNextBoot) {
  const std::u16string fastBoot = u"Fast Boot [Disabled]->[Enabled]", wait = u"Wait for a Key (s) [3]->[7]";
  SetClock({.Year = 2031, .Month = 4, .Day = 5, .Hour = 6, .Minute = 7});
  EnterSetup();
  Change(u"Fast Boot", 1);
  Press(SCAN_F10);
  EXPECT_TRUE(Shows(fastBoot));
  Press(SCAN_ESC);
  Change(u"Wait for a Key (s)", 7);
  Press(SCAN_F10);
  Click(ElementOf(wait));  // does nothing
  Click(ElementOf(u"Ok"));
  EXPECT_TRUE(reset);
  EXPECT_EQ(host::StoredValue<uint16_t>(u"Timeout", kGlobalVariableGuid), 7);
  const auto stamp = testing::Truly([](const auto& text) { return text.starts_with(u"[2031/04/05 06:07:"); });
  EXPECT_THAT(LinesOf(LoadLastModifiedList()), ElementsAre(stamp, fastBoot, wait));
  EXPECT_TRUE(host::StoredVariable(kFavouritesName, kFavouritesGuid));
  EXPECT_TRUE(host::StoredVariable(u"FPLayoutOrder", kLayoutGuid));
}

TEST_F(FrontTest, OkWithoutAChangeResetsAndKeepsTheOldLog) {
  host::StoreVariable(u"BiosEventLog", kFavouritesGuid, {'a', 0, 0, 0});
  EnterSetup();
  Press(SCAN_F10);
  EXPECT_TRUE(Shows(kNoChanges));
  Press(u'\r');
  EXPECT_TRUE(reset);
  EXPECT_THAT(LinesOf(LoadLastModifiedList()), ElementsAre(u"a"));
}

TEST_F(FrontTest, AFailedSaveSaysSoLogsNothingAndKeepsTheChange) {
  EnterSetup();
  Change(u"Wait for a Key (s)", 7);
  host::FailWritesOf(u"Timeout");
  Press(SCAN_F10);
  Press(u'\r');
  EXPECT_TRUE(Shows(u"ERROR"));
  Press(u'\r');
  EXPECT_FALSE(reset);
  EXPECT_THAT(LinesOf(LoadLastModifiedList()), IsEmpty());
  Press(SCAN_F10);
  EXPECT_TRUE(Shows(u"Wait for a Key (s) [3]->[7]"));
}

TEST_F(FrontTest, LastModifiedShowsWhatIsStoredHoweverItEnds) {
  EnterSetup();
  Click(ElementOf(u"Last Modified"));
  EXPECT_TRUE(Shows(kNoChanges));
  EXPECT_FALSE(Shows(u"Ok"));
  Press(SCAN_ESC);
  EXPECT_EQ(gScreens->pageOnScreen, gScreens->advancedFrame);

  host::StoreVariable(u"BiosEventLog", kFavouritesGuid, {'a', 0, 0, 0, 'b', 0, 'c', 0, 'd'});
  EXPECT_THAT(LinesOf(LoadLastModifiedList()), ElementsAre(u"a", u"bc"));

  host::Bytes many;
  for (int line = 0; line < 300; ++line) many.insert(many.end(), {'x', 0, 0, 0});
  host::StoreVariable(u"BiosEventLog", kFavouritesGuid, many);
  RunInLoop(OpenLastModifiedDialog);
  const Lines texts = Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), u"x"), 255);
}

// The boot menu

TEST_F(FrontTest, TheBootMenuListsTheBootOrderAndComesBackFromItsChoice) {
  EnterAdvancedModeWithFourBootOptions();
  RunInLoop(ShowBootMenuPopup);
  RunInLoop(ShowBootMenuPopup);
  EXPECT_THAT(Texts(), IsTheBootMenuOfTheFour());
  Press(SCAN_DOWN);
  Press(u'\r');
  EXPECT_THAT(events, ElementsAre("rescue"));
  EXPECT_EQ(gScreens->pageOnScreen, gScreens->advancedFrame);
  EXPECT_TRUE(MatchesFullRepaint());
}

TEST_F(FrontTest, F8OpensTheBootMenuInSimpleModeOnly) {
  EnterAdvancedModeWithFourBootOptions();
  Press(SCAN_F7);
  Press(SCAN_F8);
  EXPECT_THAT(Texts(), IsTheBootMenuOfTheFour());
  Press(SCAN_ESC);
  Press(SCAN_F6);  // nor from a page that simple mode opens
  Press(SCAN_F8);
  EXPECT_EQ(gScreens->pageOnScreen.get(), FanPageRoot());
}

TEST_F(FrontTest, TheBootMenuSaysWhenThereIsNothingToBoot) {
  EnterSetup();
  RunInLoop(ShowBootMenuPopup);
  EXPECT_TRUE(Shows(u"The system cannot find any bootable devices."));
}

// Date and time

class DateTimeTest : public FrontTest {
 protected:
  DateTimeTest() {
    EnterSetup();
    SetClock({.Year = 2024, .Month = 1, .Day = 31, .Hour = 13, .Minute = 45, .Second = 10});
    RunInLoop(OpenDateTimeDialog);
  }

  static std::vector<int> Fields() {
    std::vector<int> numbers;
    for (const std::u16string& text : Texts()) {
      if (text[0] >= u'0' && text[0] <= u'9') numbers.push_back(UnicodeToInteger(text.c_str()));
    }
    return numbers;
  }

  static std::vector<int> Clock() {
    EFI_TIME now{};
    gRT->GetTime(&now, nullptr);
    return {now.Year, now.Month, now.Day, now.Hour, now.Minute};
  }
};

TEST_F(DateTimeTest, TheFieldsFollowTheClockUntilOneIsEdited) {
  RunFor(5s);
  Type(u"203");
  const int second = Fields().back();
  EXPECT_GE(second, 14);
  RunFor(5s);
  EXPECT_THAT(Fields(), ElementsAre(203, 1, 31, 13, 45, second));
  Type(u"0\r");
  Click(ElementOf(u"Cancel"));
  EXPECT_THAT(Clock(), ElementsAre(2024, 1, 31, 13, 45));
}

TEST_F(DateTimeTest, TheDayStaysInsideItsMonthAndSaveSetsTheClock) {
  Press(SCAN_RIGHT);
  Type(u"2\r");
  EXPECT_THAT(Fields(), ElementsAre(2024, 2, 29, 13, 45, testing::_));
  Press(SCAN_LEFT);
  Type(u"2500\r");
  EXPECT_THAT(Fields(), ElementsAre(2097, 2, 28, 13, 45, testing::_));
  for (int field = 0; field < 3; ++field) Press(SCAN_RIGHT);
  Type(u"7");  // leaving the field enters it
  Click(ElementOf(u"Save"));
  EXPECT_THAT(Clock(), ElementsAre(2097, 2, 28, 7, 45));
  EXPECT_EQ(gScreens->pageOnScreen, gScreens->advancedFrame);
}

TEST_F(DateTimeTest, ARefusedEntryLosesNoOtherEdit) {
  Type(u"2030");
  Press(SCAN_RIGHT);
  Type(u"13\r");
  EXPECT_FALSE(Shows(u"Month"));
  Press(u'\r');
  EXPECT_THAT(Fields(), ElementsAre(2030, 1, 31, 13, 45, testing::_));
}

TEST_F(DateTimeTest, EscDropsAHalfTypedEntryWithoutComplaint) {
  Type(u"20");
  Press(SCAN_ESC);
  EXPECT_EQ(gScreens->pageOnScreen, gScreens->advancedFrame);
  EXPECT_THAT(Clock(), ElementsAre(2024, 1, 31, 13, 45));
}

// The front page

const Lines kButtons{u"Setup", u"Exit", u"Shell", u"Boot Order", u"BBS Menu"};

TEST_F(FrontTest, TheStoredLayoutOrdersTheButtonsOnlyWhenItIsSound) {
  const std::pair<OptionOrder, Lines> cases[] = {
      {{9, 8, 7, 6, 5}, {kButtons.rbegin(), kButtons.rend()}},
      {{6, 5, 2, 9, 8}, {u"Exit", u"Setup", u"Shell", u"BBS Menu", u"Boot Order"}},
      {{6, 5, 7, 8}, kButtons},
      {{6, 5, 7, 8, 10}, kButtons},
      {{6, 2, 7, 8, 9}, kButtons},
  };
  EnterSetup();
  for (const auto& [stored, shown] : cases) {
    host::StoreVariable(u"FPLayoutOrder", kLayoutGuid, BytesOfNumbers(stored));
    RunInLoop(BuildFrontPage);
    RunInLoop(ShowFrontPage);
    EXPECT_EQ(InScreenOrder(kButtons), shown);
  }
}

TEST_F(FrontTest, ADraggedButtonKeepsItsPlaceAfterASave) {
  host::StoreVariable(u"FPLayoutOrder", kLayoutGuid, BytesOfNumbers({5, 6, 7, 9, 8}));
  EnterFrontPage();
  DragOnto(u"Exit", u"Shell", {20, 0});
  Click(ElementOf(u"Setup"));
  Press(SCAN_F10);
  Press(u'\r');
  EXPECT_THAT(NumbersIn(*host::StoredVariable(u"FPLayoutOrder", kLayoutGuid)), ElementsAre(5, 7, 6, 9, 8));
}

TEST_F(FrontTest, AMissingShellLeavesThePageAndExitGoesOnToBoot) {
  AddBootOption(1, "linux");
  EnterFrontPage();
  Click(ElementOf(u"Shell"));
  EXPECT_EQ(gScreens->pageOnScreen, FrontPageRoot());
  EXPECT_THAT(events, IsEmpty());
  Press(SCAN_LEFT);
  Press(u'\r');
  EXPECT_THAT(events, ElementsAre("linux"));
}

TEST_F(FrontTest, TheShellOfADriveStartsAndThePageComesBack) {
  host::Drive drive(host::DevicePath().Pci(3).Partition(1));
  drive.AddFile(u"\\shell.efi", host::ImageFile([this](EFI_HANDLE) {
                  events.push_back("shell");
                  return EFI_SUCCESS;
                }));
  EnterFrontPage();
  Click(ElementOf(u"Shell"));
  EXPECT_THAT(events, ElementsAre("shell"));
  EXPECT_EQ(gScreens->pageOnScreen, FrontPageRoot());
  EXPECT_TRUE(MatchesFullRepaint());
}

TEST_F(FrontTest, TheBootPageStoresADraggedOrderOnceItIsConfirmed) {
  AddFourBootOptions();
  EnterFrontPage();
  StoreOrder({1, 2, 3, 4});
  Click(ElementOf(u"Boot Order"));
  DragOnto(u"linux", u"rescue", {0, 10});
  Press(SCAN_ESC);
  Click(ElementOf(u"Cancel"));
  EXPECT_THAT(StoredOrder(), ElementsAre(1, 2, 3, 4));
  EXPECT_THAT(InScreenOrder({u"linux", u"hidden", u"off", u"rescue"}), ElementsAre(u"off", u"rescue", u"linux"));

  Press(SCAN_ESC);
  Click(ElementOf(u"Ok"));
  EXPECT_EQ(gScreens->pageOnScreen, FrontPageRoot());
  EXPECT_THAT(StoredOrder(), ElementsAre(3, 2, 4, 1));
  EXPECT_EQ(OptionNumbers(VariableCache->Bytes(VARIDX_BOOT_ORDER)).back(), 1);
}

TEST_F(FrontTest, TheBootOptionMenuAsksBeforeLeavingAndBootsItsEntries) {
  AddFourBootOptions();
  EnterFrontPage();
  for (int button = 0; button < 4; ++button) Press(SCAN_RIGHT);
  Press(u'\r');
  EXPECT_THAT(Texts(), ElementsAre(u"BBS Menu", u"linux", u"off", u"rescue"));
  Press(SCAN_LEFT);  // to the back button, which asks first
  Press(u'\r');
  EXPECT_TRUE(Shows(u"Save configuration and exit?"));
  Click(ElementOf(u"Cancel"));
  Press(SCAN_RIGHT);
  Press(SCAN_END);
  Press(u'\r');
  EXPECT_THAT(events, ElementsAre("rescue"));
  EXPECT_EQ(gScreens->pageOnScreen, FrontPageRoot());
}

}  // namespace
