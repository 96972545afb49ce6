// Simple mode on the virtual board: what it shows, the boot priority, the presets and the memory profile.
#include "screens/simple/simple_mode.h"

#include <functional>
#include <random>
#include <set>

#include "board/fan/fan_settings.h"
#include "board/info/board_info.h"
#include "engine/boot/boot_order.h"
#include "forms/strings/hii_strings.h"
#include "forms/variables/variable_cache.h"
#include "forms/variables/variable_index.h"
#include "gui/controls/display/icon_carousel.h"
#include "gui/controls/display/spinner.h"
#include "gui/controls/graphs/gauge.h"
#include "image_ids.h"
#include "platform/partners/memory_profiles.h"
#include "platform/partners/sensors.h"
#include "screens/fan/fan_page.h"
#include "screens/front/boot_pages.h"
#include "screens/front/change_list.h"
#include "screens/simple/simple_mode_keys.h"
#include "tests/host/support/setup_fixture.h"
#include "virtual-board/fan_chip/fan_chip.h"
#include "virtual-board/stand_ins.h"
#include "virtual-board/switches.h"

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

class SimpleModeTest : public SetupTest {
 protected:
  void EnterSimpleMode() {
    AddBootOption(1, "linux", EFI_SUCCESS);
    AddBootOption(2, "hidden", EFI_SUCCESS, LOAD_OPTION_ACTIVE | LOAD_OPTION_HIDDEN);
    AddBootOption(3, "rescue", EFI_SUCCESS);
    EnterSetup();
    // The hidden option between the others, where a drag must leave it.
    const uint16_t order[] = {1, 2, 3};
    MutableBytes cached = VariableCache->Bytes(VARIDX_BOOT_ORDER);
    ASSERT_EQ(cached.size(), sizeof order);
    std::copy_n(reinterpret_cast<const uint8_t*>(order), sizeof order, cached.begin());
    Press(SCAN_F7);
    ASSERT_TRUE(SimpleModeRoot());
    ASSERT_EQ(gScreens->pageOnScreen.get(), SimpleModeRoot());
  }

  static std::vector<uint16_t> CachedOrder() {
    const auto numbers = OptionNumbers(VariableCache->Bytes(VARIDX_BOOT_ORDER));
    return {numbers.begin(), numbers.end()};
  }
};

// The board's account of its flash image, in both modes.
TEST_F(SimpleModeTest, BothModesNameTheFirmwareOfTheFlash) {
  ASSERT_EQ(vboard::InstallFirmwareVersion(), EFI_SUCCESS);
  EnterSimpleMode();
  EXPECT_TRUE(Shows(u"KOVA-VB1    BIOS Ver. 1.00.B1"));
  Press(SCAN_F7);
  EXPECT_TRUE(Shows(u"Version 1.00.B1 - KOVA Setup - 2026"));
}

TEST_F(SimpleModeTest, F7SwitchesBetweenTheModesAndTheScreenShowsTheMachine) {
  EnterSimpleMode();
  for (const auto* text : {u"Information", u"CPU Temperature", u"DRAM Status", u"SATA Information", u"FAN Profile",
                           u"Boot Priority", u"linux", u"rescue", u"Advanced Mode(F7)", u"ZFan Control"}) {
    EXPECT_TRUE(Shows(text)) << testing::PrintToString(std::u16string(text));
  }
  EXPECT_FALSE(Shows(u"hidden"));
  EXPECT_TRUE(Shows(u"NIMBO T610M-W    BIOS Ver. 0219"));
  Press(SCAN_F7);
  EXPECT_EQ(gScreens->pageOnScreen.get(), gScreens->advancedFrame.get());
  EXPECT_TRUE(Shows(u"NIMBO T610M-W"));  // the Main page names the same board
  Press(SCAN_F7);
  EXPECT_EQ(gScreens->pageOnScreen.get(), SimpleModeRoot());
  Press(SCAN_F6);
  EXPECT_EQ(gScreens->pageOnScreen.get(), FanPageRoot());
  Press(SCAN_F7);  // only the two modes switch
  EXPECT_EQ(gScreens->pageOnScreen.get(), FanPageRoot());
  Press(SCAN_ESC);
  EXPECT_EQ(gScreens->pageOnScreen.get(), SimpleModeRoot());
}

TEST_F(SimpleModeTest, TheSpeedAndMemoryLinesNameWhatTheyShowInTheLanguageOnScreen) {
  EnterSimpleMode();
  const auto line = [](ItemKey key) {
    const auto texts = TextsIn(FindItemNode(SimpleModeRoot(), key)->element);
    return texts.size() == 1 ? texts[0] : u"(" + std::u16string(1, char16_t(u'0' + texts.size())) + u" texts)";
  };
  // The name, then the board's text.
  const auto starting = [](std::u16string_view name) {
    return testing::Truly(
        [name](const std::u16string& text) { return text.starts_with(name) && text.size() > name.size(); });
  };
  EXPECT_THAT(line(kSpeedLine), starting(u"Speed: "));
  EXPECT_THAT(line(kMemoryLine), starting(u"Memory: "));
  EXPECT_NE(line(kMemoryLine).find(u" MB"), std::u16string::npos);

  Click(*FindItemNode(SimpleModeRoot(), kLanguageButton)->element);
  Click(ElementOf(u"Deutsch"));
  ASSERT_STREQ(CurrentLanguage, "de-DE");
  EXPECT_THAT(line(kSpeedLine), starting(u"Takt: "));
  EXPECT_THAT(line(kMemoryLine), starting(u"Speicher: "));
}

TEST_F(SimpleModeTest, SwitchAllGivesTheBootListTheWholeColumnAndBack) {
  EnterSimpleMode();
  const auto geometry = [] {
    std::vector<int32_t> values;
    for (const ItemKey key : {kTuningPanel, kBootPanel, kBootList}) {
      const CElement& element = *FindItemNode(SimpleModeRoot(), key)->element;
      values.insert(values.end(), {element.GetY(), element.GetHeight(), element.IsVisible()});
    }
    return values;
  };
  const std::vector<int32_t> first = geometry();
  Click(ElementOf(u"Switch all"));
  const std::vector<int32_t> expanded = geometry();
  EXPECT_FALSE(expanded[2]);                        // the tuning panel has gone
  EXPECT_EQ(expanded[3], 0);                        // the boot panel is at the top
  EXPECT_GT(expanded[7], first[7] + first[1] - 8);  // and its list has the room
  EXPECT_TRUE(Shows(u"linux"));
  Click(ElementOf(u"Switch all"));
  EXPECT_EQ(geometry(), first);
}

TEST_F(SimpleModeTest, EachFanTurnsAsFastAsItsReadingOrStandsStill) {
  EnterSimpleMode();
  const auto spinner = [](size_t fan) -> CSpinner& {
    ITEM_NODE* rows = FindItemNode(SimpleModeRoot(), kFanRows);
    return *static_cast<CSpinner*>(FindItemNode(rows->children[fan].get(), kFanSpinner)->Control());
  };
  // Whether it shows more than one picture in a fifth of a second.
  const auto turns = [this](const CSpinner& spinner) {
    std::set<uint16_t> shown;
    for (int step = 0; step < 10; ++step, RunFor(20ms)) shown.insert(spinner.GetShownImage());
    return shown.size() > 1;
  };
  const auto frames = [](uint16_t first, uint16_t count) {
    return testing::AllOf(testing::Ge(first), testing::Lt(first + count));
  };
  for (const auto& [cpu, chassis] : {std::pair{0, 800}, std::pair{1500, 0}}) {
    vboard::PinSensorReading(static_cast<uint32_t>(SensorCode::CpuFan), cpu);
    vboard::PinSensorReading(static_cast<uint32_t>(SensorCode::ChassisFan), chassis);
    RunFor(5s);  // a whole round of the readings
    CSpinner& still = spinner(cpu == 0 ? 0 : 1);
    CSpinner& turning = spinner(cpu == 0 ? 1 : 0);
    EXPECT_FALSE(turns(still));
    EXPECT_EQ(still.GetShownImage(), kImageFanStopped);
    EXPECT_TRUE(turns(turning));
    // Below 1000 RPM the slow series of pictures, else the fast one.
    EXPECT_THAT(turning.GetShownImage(), cpu == 0 ? frames(kImageFanSlow, 10) : frames(kImageFanFast, 6));
  }
  Press(SCAN_F7);  // advanced mode stops them, and its readings are not refreshed behind it
  RunFor(5s);
  EXPECT_FALSE(turns(spinner(0)));
  EXPECT_FALSE(turns(spinner(1)));
  EXPECT_FALSE(App().IsAnimating());
}

TEST_F(SimpleModeTest, DamagedFanSettingsStillDrawACpuFanCurveInsideItsChart) {
  EnterSimpleMode();
  const CElement& chart = *FindItemNode(SimpleModeRoot(), kCurveGraph)->element;
  const auto curvePixels = [&] {
    const gfx::Bitmap picture = CaptureScreen(chart.GetBounds());
    return std::count_if(picture.Pixels().begin(), picture.Pixels().end(), [](gfx::Pixel pixel) {
      return gfx::GreenOf(pixel) > 0xA0 && gfx::BlueOf(pixel) > 0xA0 && gfx::RedOf(pixel) < 0x80;
    });
  };
  ASSERT_GT(curvePixels(), 100);

  const std::span<uint8_t> settings = BoardVariable(kFanSettingsName, kFanVariableGuid);
  const std::span<uint8_t> config = BoardVariable(kFanConfigName, kFanVariableGuid);
  const std::vector<uint8_t> kept(settings.begin(), settings.end());
  std::minstd_rand random(13);
  const struct {
    const char* what;
    std::function<void()> damage;
  } cases[] = {
      {"a profile byte beyond the five", [&] { settings[1] = 0x9C; }},
      {"a user curve far beyond the chart", [&] { std::fill(settings.begin() + 1, settings.end(), 0xFF); }},
      {"random settings and board curves",
       [&] {
         for (std::span<uint8_t> bytes : {settings, config}) {
           std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<uint8_t>(random()); });
         }
         settings[0] = kFanControlMode0;  // not full speed, which would hide the damage
       }},
  };
  for (const auto& c : cases) {
    std::copy(kept.begin(), kept.end(), settings.begin());
    settings[0] = kFanControlMode0;
    c.damage();
    Press(SCAN_F7);
    Press(SCAN_F7);  // simple mode builds its curve anew each time it is shown
    ASSERT_EQ(gScreens->pageOnScreen.get(), SimpleModeRoot());
    EXPECT_GT(curvePixels(), 100) << c.what;
  }
}

TEST_F(SimpleModeTest, TheTemperatureGraphMovesItsSamplesOnAndAddsTheNewOneAtTheEnd) {
  EnterSimpleMode();
  const CGauge& graph = *static_cast<CGauge*>(FindItemNode(SimpleModeRoot(), kTemperatureGraph)->Control());
  vboard::PinSensorReading(static_cast<uint32_t>(SensorCode::CpuTemperature), 570);  // tenths
  RunFor(10s);
  const std::vector<uint16_t> before(graph.GetSamples().begin(), graph.GetSamples().end());
  ASSERT_FALSE(before.empty());
  ASSERT_EQ(before.back(), 57);
  vboard::PinSensorReading(static_cast<uint32_t>(SensorCode::CpuTemperature), 630);
  RunFor(10s);
  const std::vector<uint16_t> after(graph.GetSamples().begin(), graph.GetSamples().end());
  ASSERT_EQ(after.size(), before.size());
  const auto added = static_cast<size_t>(std::count(after.begin(), after.end(), 63));
  ASSERT_GE(added, 1u);
  ASSERT_LT(added, 10u);  // one for every fourth reading, not one for each
  EXPECT_TRUE(std::equal(before.begin() + added, before.end(), after.begin()));
  EXPECT_TRUE(std::all_of(after.end() - added, after.end(), [](uint16_t sample) { return sample == 63; }));
}

TEST_F(SimpleModeTest, ADraggedBootRowMovesOnlyTheShownNumbersAndIsAppliedOnce) {
  EnterSimpleMode();
  ASSERT_THAT(CachedOrder(), ElementsAre(1, 2, 3));
  const ScreenPoint to = CentreOf(ElementOf(u"linux"));
  Drag(CentreOf(ElementOf(u"rescue")), {to.x, to.y - 15}, 20);
  EXPECT_THAT(*gPendingBootOrder, ElementsAre(3, 2, 1));
  EXPECT_THAT(CachedOrder(), ElementsAre(1, 2, 3));

  Press(SCAN_F7);  // leaving simple mode hands the order to the engine
  EXPECT_THAT(CachedOrder(), ElementsAre(3, 2, 1));
  EXPECT_THAT(*gPendingBootOrder, IsEmpty());

  // A change made since then in advanced mode survives the next hand-over.
  const uint16_t changed[] = {2, 1, 3};
  std::copy_n(reinterpret_cast<const uint8_t*>(changed), sizeof changed,
              VariableCache->Bytes(VARIDX_BOOT_ORDER).begin());
  RunInLoop(ApplySimpleModeBootOrder);
  EXPECT_THAT(CachedOrder(), ElementsAre(2, 1, 3));

  // Loading the defaults drops a drag that has not been handed over.
  Press(SCAN_F7);
  const ScreenPoint top = CentreOf(ElementOf(u"linux"));
  Drag(CentreOf(ElementOf(u"rescue")), {top.x, top.y - 15}, 20);
  ASSERT_THAT(*gPendingBootOrder, Not(IsEmpty()));
  Press(SCAN_F5);
  Click(ElementOf(u"Ok"));
  EXPECT_THAT(*gPendingBootOrder, IsEmpty());
}

// F10 takes simple mode's choices as the save will store them: the preset with the tuning it stands for, and the
// dragged order.
TEST_F(SimpleModeTest, TheChangeListHoldsTheChosenPresetAndTheDraggedOrder) {
  EnterSimpleMode();
  ASSERT_TRUE(Shows(u"Normal"));
  Click(ElementOf(u"Normal"));
  const ScreenPoint to = CentreOf(ElementOf(u"linux"));
  Drag(CentreOf(ElementOf(u"rescue")), {to.x, to.y - 15}, 20);
  Press(SCAN_F10);
  EXPECT_THAT(Texts(), testing::IsSupersetOf({u"Performance Boost [Disabled]->[Enabled]",
                                              u"Boot Option #1 [linux]->[rescue]", u"Boot Option #2 [rescue]->[linux]",
                                              u"VX System Tuning [Normal]->[KOVA Optimal]"}));
  Press(SCAN_ESC);

  for (int step = 0; step < 2; ++step) Click(ElementOf(step ? u"Power Saving" : u"KOVA Optimal"));
  const ScreenPoint top = CentreOf(ElementOf(u"rescue"));
  Drag(CentreOf(ElementOf(u"linux")), {top.x, top.y - 15}, 20);
  Press(SCAN_F10);
  EXPECT_TRUE(Shows(u"You have not made any changes to the BIOS settings."));
  Click(ElementOf(u"Ok"));
  EXPECT_TRUE(reset);
}

// Values from before this visit bring back the stored preset, after F10 has handed another over and was cancelled,
// and not as "Customized": its tuning is the stored one.
TEST_F(SimpleModeTest, PreviousValuesBringBackTheStoredPreset) {
  EnterSimpleMode();
  Click(ElementOf(u"Normal"));
  Press(SCAN_F10);
  Press(SCAN_ESC);
  Press(SCAN_F7);
  Press(SCAN_F2);
  Press(host::kEnter);
  Press(SCAN_F7);
  EXPECT_TRUE(Shows(u"Normal"));
  EXPECT_TRUE(BuildChangeList().empty());
}

TEST_F(SimpleModeTest, ThePresetButtonCyclesAndTheMemoryProfileNeedsItsDriver) {
  EnterSimpleMode();
  std::vector<std::u16string> names;
  for (int step = 0; step < 4; ++step) {
    for (const auto* name : {u"Power Saving", u"Normal", u"KOVA Optimal", u"Customized"}) {
      if (Shows(name)) names.push_back(name);
    }
    Click(ElementOf(names.back()));
  }
  // Three presets take turns; "Customized" is never chosen by the button.
  EXPECT_EQ(names[0] == names[3], true) << testing::PrintToString(names);
  EXPECT_NE(names[1], names[2]);
  EXPECT_EQ(std::count(names.begin(), names.end(), u"Customized"), names[0] == u"Customized" ? 1 : 0);

  // The board has no memory-profile driver: the box offers "Disabled" alone, and choosing it calls nothing.
  Click(ElementOf(u"Disabled"));
  EXPECT_FALSE(Shows(u"Profile#1"));
  Press(u'\r');
  EXPECT_TRUE(Shows(u"Disabled"));
}

TEST_F(SimpleModeTest, ThePresetsIconGrowsInPlaceWhenAnotherPresetIsChosen) {
  EnterSimpleMode();
  auto& picture = *static_cast<CIconCarousel*>(FindItemNode(SimpleModeRoot(), kPresetPicture)->Control());
  const CElement& front = *picture.GetContentElement().GetFirstChild();
  const CElement& back = *front.GetNextSibling();
  const int32_t width = front.GetWidth();
  const int32_t x = front.GetX();
  MoveTo(CentreOf(*FindItemNode(SimpleModeRoot(), kNextPreset)->element));
  HoldButton();
  GuiRig::pointer.Release();
  RunFor(100ms);
  EXPECT_NEAR(front.GetWidth(), width / 4, width / 10) << "a quarter of the way";
  EXPECT_EQ(front.GetX(), x);
  EXPECT_EQ(back.GetAlpha(), 0) << "the old icon is not seen";
  Settle();
  EXPECT_EQ(front.GetWidth(), width);
}

TEST_F(SimpleModeTest, APlatformThatCannotSavePowerNeverOffersPowerSaving) {
  vboard::SetSwitch("platform-kind", "3");
  ASSERT_EQ(vboard::InstallBoardFacts(), EFI_SUCCESS);
  EnterSimpleMode();
  const auto shown = [] {
    for (const auto* name : {u"Power Saving", u"Normal", u"KOVA Optimal", u"Customized"}) {
      if (Shows(name)) return std::u16string(name);
    }
    return std::u16string();
  };
  std::vector<std::u16string> names = {shown()};
  for (int step = 0; step < 3; ++step) {
    Click(ElementOf(names.back()));
    names.push_back(shown());
  }
  EXPECT_THAT(std::vector(names.begin() + 1, names.end()),
              testing::AnyOf(ElementsAre(u"KOVA Optimal", u"Normal", u"KOVA Optimal"),
                             ElementsAre(u"Normal", u"KOVA Optimal", u"Normal")));
  // Back from "Normal" goes round to "KOVA Optimal", past the preset that is left out.
  if (names.back() != u"Normal") Click(ElementOf(names.back()));
  Click(*FindItemNode(SimpleModeRoot(), kPreviousPreset)->element);
  EXPECT_EQ(shown(), u"KOVA Optimal");
}

TEST_F(SimpleModeTest, TheMemoryProfileBoxOffersTheModulesProfilesAndSelectsTheChosenOne) {
  ASSERT_EQ(vboard::InstallBoardFacts(), EFI_SUCCESS);
  EnterSimpleMode();
  ASSERT_NE(gMemoryProfiles, nullptr);
  Click(ElementOf(u"Disabled"));
  for (const auto* option : {u"Profile#1", u"Profile#2"}) EXPECT_TRUE(Shows(option));
  Click(ElementOf(u"Profile#2"));
  uint8_t selected = 0;
  ASSERT_EQ(gMemoryProfiles->GetSelected(&selected), EFI_SUCCESS);
  EXPECT_EQ(selected, 1);
  EXPECT_TRUE(Shows(u"Profile#2"));
  EXPECT_TRUE(Shows(u"DDR4-3000 15-17-17-35 1.35V"));

  // "Disabled" is the last choice and says so beside the box.
  Click(ElementOf(u"Profile#2"));
  Click(ElementOf(u"Disabled"));
  ASSERT_EQ(gMemoryProfiles->GetSelected(&selected), EFI_SUCCESS);
  EXPECT_EQ(selected, MemoryProfileProtocol::kNoneSelected);
  EXPECT_FALSE(Shows(u"DDR4-3000 15-17-17-35 1.35V"));
}

// Its fans turn from the first frame on, so the screen is never still; keys still reach it once it shows.
class SimpleModeAtEntry : public SetupTest {};

TEST_F(SimpleModeAtEntry, TakesKeysWhileItsFansTurn) {
  host::Bytes setup = host::StoredVariable(u"Setup", kSetupVariableGuid).value();
  setup.at(437) = 1;  // "Setup Opens In" simple mode
  host::StoreVariable(u"Setup", kSetupVariableGuid, setup);
  ASSERT_EQ(vboard::InstallFanChip(), EFI_SUCCESS);
  EnterSetup();
  ASSERT_EQ(gScreens->pageOnScreen.get(), SimpleModeRoot());
  keyboard.Press(SCAN_F7);
  RunFor(2s);
  EXPECT_EQ(gScreens->pageOnScreen.get(), gScreens->advancedFrame.get());
}

}  // namespace
