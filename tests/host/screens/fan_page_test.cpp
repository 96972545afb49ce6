// The fan page on the virtual board's fan controller: profiles, the manual curve and what reaches the fans.
#include "screens/fan/fan_page.h"

#include "board/fan/fan_curves.h"
#include "board/fan/fan_settings.h"
#include "board/info/board_info.h"
#include "gui/controls/graphs/fan_curve_graph.h"
#include "screens/front/change_list.h"
#include "tests/host/support/setup_fixture.h"
#include "virtual-board/fan_chip/fan_chip.h"

namespace {

class FanPageTest : public SetupTest {
 protected:
  // A failed ASSERT ends only this helper, not the test that called it, so the later steps would
  // then run without the page.
  void OpenFanPage() {
    ASSERT_EQ(vboard::InstallFanChip(), EFI_SUCCESS);
    EnterSetup();
    Press(SCAN_F6);
    ASSERT_TRUE(FanPageRoot());
    ASSERT_EQ(gScreens->pageOnScreen.get(), FanPageRoot());
  }

  // Looks through the curve graphs of the page for the visible one, so the page must be open.
  // After a click on another tab the answer is the graph for that tab's fan.
  static CFanCurveGraph& ShownGraph() {
    CFanCurveGraph* shown = nullptr;
    ForEachItem(*FanPageRoot(), [&](ITEM_NODE& node) {
      if (node.type == ItemType::FanCurveGraph && node.element && node.element->IsVisible()) {
        shown = static_cast<CFanCurveGraph*>(node.Control());
      }
    });
    EXPECT_TRUE(shown);
    return *shown;
  }

  // The tabs whose fan's curve is shown, by their texts.
  static std::vector<std::u16string> LitTabs() {
    std::vector<std::u16string> lit;
    ForEachItem(*FanPageRoot(), [&](ITEM_NODE& node) {
      constexpr ItemKey kFanTab = 0xA809;
      // The tabs share one key, so the highlight is what tells them apart.
      if (node.key != kFanTab || !node.element->IsHighlighted()) return;
      for (const std::u16string& text : TextsIn(node.element)) lit.push_back(text);
    });
    return lit;
  }

  // Lays the structure over the bytes of the board variable, which have to be at least that long.
  static FanSettingsVariable& Settings() {
    return *reinterpret_cast<FanSettingsVariable*>(BoardVariable(kFanSettingsName, kFanVariableGuid).data());
  }

  static std::vector<uint8_t> ChipRegisters() {
    std::vector<uint8_t> registers;
    for (int bank = 0; bank < 4; ++bank) {
      for (int index = 0; index < 256; ++index) {
        // Bank 0 is read only up to kFanTemperatureFirst, so a change from there on does not count
        // as a difference between two snapshots.
        if (bank != 0 || index < vboard::kFanTemperatureFirst)
          registers.push_back(vboard::FanChipRegister(bank, index));
      }
    }
    return registers;
  }

  static std::vector<std::u16string> PendingChanges() {
    std::vector<std::u16string> lines;
    // Copies the text, since the pool string is freed together with its list.
    for (const PoolPtr<CHAR16>& line : BuildChangeList()) lines.emplace_back(line.get());
    return lines;
  }
};

TEST_F(FanPageTest, CurveScalingRoundsAsThePointsArePlaced) {
  // Temperatures from 0 to 100 spread over 495 pixels, so 50 gives 247.5 and rounds to 248. Duties
  // from 0 to 255 spread over 246 pixels counted from the top: 0 lies at 246, 255 at 0, and 128,
  // about half, at 123.
  FanCurve curve = {{0, 50, 100, 100, 100}, {0, 255, 128, 0, 255}};
  CurveToGraph(curve, 495, 246);
  EXPECT_EQ(curve, (FanCurve{{0, 248, 495, 495, 495}, {246, 0, 123, 246, 0}}));
  GraphToCurve(curve);
  EXPECT_EQ(curve, (FanCurve{{0, 50, 100, 100, 100}, {0, 255, 128, 0, 255}}));

  // Every setting of the user's curve, in whole degrees and percent, comes back from the graph's pixels as it was:
  // from where the page places the points when it opens, and from where a profile's curve puts them.
  for (uint32_t value = 0; value <= 100; ++value) {
    const uint32_t duty = DutyOfPercent(value);
    FanCurve moved = {{value, value, value, value, value}, {duty, duty, duty, duty, duty}};
    CurveToGraph(moved, 495, 246);
    // Turns the duty back into percent with rounding: 128 is 50.2 percent and gives 50.
    const auto percent = static_cast<uint32_t>(static_cast<float>(duty) * 100 / 255 + 0.5f);
    FanCurve placed = moved;
    // Cut off, not rounded: 1 degree gives 4 here, where CurveToGraph rounds 4.95 to 5. In the
    // same way 1 percent lies at 246 - 2 = 244. GraphToCurve has to make 1 of either.
    placed.temperatures[0] = value * 495 / 100;
    placed.duties[0] = 246 - percent * 246 / 100;
    for (FanCurve* curve : {&moved, &placed}) {
      GraphToCurve(*curve);
      EXPECT_EQ(curve->temperatures[0], value);
      EXPECT_EQ(PercentOfDuty(curve->duties[0]), value);
    }
  }

  // Points off the plot, as damaged board curves give them, land on its edges.
  FanCurve wild = {{0xFFFFFFF6, 101, 255, 510, 0x80000000}, {0, 256, 650, 0xFFFFFFFF, 255}};
  // Read as signed, the first temperature is -10 and the last is far below zero, so both land at
  // 0, while 101, 255 and 510 stop at 495. A duty of 0xFFFFFFFF counts as too large, not as -1,
  // and lands at the top, 0.
  CurveToGraph(wild, 495, 246);
  EXPECT_EQ(wild, (FanCurve{{0, 495, 495, 495, 0}, {246, 0, 0, 0, 0}}));
}

TEST_F(FanPageTest, OpensOnTheCpuFanWithItsProfileAndOnlyFromTheModes) {
  OpenFanPage();
  EXPECT_TRUE(Shows(u"Z-Fan Control"));
  EXPECT_TRUE(Shows(u"CPU FAN"));
  EXPECT_TRUE(Shows(u"CHA1 FAN"));
  const CFanCurveGraph& graph = ShownGraph();
  EXPECT_EQ(graph.fan, FanId::Cpu);
  // The profile in force has the focus, in the order of the profile numbers.
  constexpr const char16_t* kButtons[] = {u"Standard", u"Silent", u"Turbo", u"Manual", u"Full Speed"};
  // The number of the profile is the index of its button text, so the texts have to stand in the
  // order of FanProfile.
  EXPECT_EQ(Focused(), kButtons[static_cast<size_t>(graph.GetMode())]);
  EXPECT_EQ(LitTabs(), std::vector<std::u16string>{u"CPU FAN"});
  Click(ElementOf(u"CHA1 FAN"));
  EXPECT_EQ(ShownGraph().fan, FanId::Chassis);
  EXPECT_EQ(LitTabs(), std::vector<std::u16string>{u"CHA1 FAN"});
  Press(SCAN_ESC);
  EXPECT_NE(gScreens->pageOnScreen.get(), FanPageRoot());
}

TEST_F(FanPageTest, AManualDragAppliedReachesTheSettingsAndTheChip) {
  OpenFanPage();
  Click(ElementOf(u"Manual"));
  CFanCurveGraph& graph = ShownGraph();
  ASSERT_EQ(graph.GetMode(), FanProfile::Manual);

  // Taken after Manual has been chosen, so that a difference at the end comes from the drag and
  // Apply, not from the change of profile.
  const std::vector<uint8_t> before = ChipRegisters();
  const FanCurve stored = graph.GetPoints();
  std::vector<CElement*> points;
  for (CElement& point : graph.GetChildHost()->Children()) points.push_back(&point);
  ASSERT_EQ(points.size(), FanCurve::kPoints);
  const ScreenPoint from = CentreOf(*points[2]);
  // 40 pixels up means a higher duty, as y counts from the top.
  Drag(from, {from.x, from.y - 40});
  EXPECT_NE(graph.GetPoints(), stored);

  Click(ElementOf(u"Apply"));
  // The graph holds pixels while the settings hold degrees and duties, so a copy is converted
  // before the two are compared.
  FanCurve dragged = graph.GetPoints();
  GraphToCurve(dragged);
  EXPECT_EQ(Settings().cpu.profile, static_cast<uint8_t>(FanProfile::Manual));
  EXPECT_EQ(WorkingFanCurves().cpu.manual, dragged);
  EXPECT_NE(ChipRegisters(), before);
}

TEST_F(FanPageTest, UndoAndApplyWaitForAnEditAndUndoPutsThePointsBack) {
  OpenFanPage();
  const auto usable = [](ItemKey key) {
    return FindItemNode(FanPageRoot(), key)->record->state == ControlState::Normal;
  };
  constexpr ItemKey kUndo = 0xA819, kApply = 0xA848, kModeSwitch = 0xA80C;
  EXPECT_FALSE(FindItemNode(FanPageRoot(), kModeSwitch)->element->IsVisible());  // the CPU fan has no choice of mode
  Click(ElementOf(u"Manual"));
  CFanCurveGraph& graph = ShownGraph();
  EXPECT_FALSE(usable(kUndo) || usable(kApply));

  std::vector<CElement*> points;
  for (CElement& point : graph.GetChildHost()->Children()) points.push_back(&point);
  const FanCurve stored = graph.GetPoints();
  const ScreenPoint from = CentreOf(*points[2]);
  Drag(from, {from.x, from.y - 30});
  Drag({from.x, from.y - 30}, from);  // and back where it was
  // A point back at its old place is no edit: the buttons depend on whether the curve differs from
  // the stored one, not on a drag having happened.
  EXPECT_EQ(graph.GetPoints(), stored);
  EXPECT_FALSE(usable(kUndo) || usable(kApply));

  Drag(from, {from.x, from.y - 30});
  EXPECT_TRUE(usable(kUndo) && usable(kApply));
  Click(ElementOf(u"Undo"));
  EXPECT_EQ(graph.GetPoints(), stored);
  EXPECT_FALSE(usable(kUndo) || usable(kApply));

  Click(ElementOf(u"CHA1 FAN"));
  EXPECT_TRUE(FindItemNode(FanPageRoot(), kModeSwitch)->element->IsVisible());
}

TEST_F(FanPageTest, LookingAtTheFansChangesNothingUntilTheUserChoosesAProfile) {
  OpenFanPage();
  Click(ElementOf(u"CHA1 FAN"));
  Click(ElementOf(u"CPU FAN"));
  Press(SCAN_ESC);
  EXPECT_THAT(PendingChanges(), testing::IsEmpty());
  const std::vector<uint8_t> chip = ChipRegisters();

  Press(SCAN_F6);
  ASSERT_EQ(Focused(), u"Standard");
  for (const ItemKey nothingToUndoOrApply : {0xA819, 0xA848}) {
    EXPECT_EQ(FindItemNode(FanPageRoot(), nothingToUndoOrApply)->record->state, ControlState::Disabled);
  }
  Click(ElementOf(u"Standard"));  // chosen by a click, though it has the focus already
  // The click switches the control from Auto to PWM. The profile stays Standard and so has no line
  // of its own.
  EXPECT_THAT(PendingChanges(), testing::ElementsAre(u"CPU Fan Control [Auto]->[PWM]"));
  Press(SCAN_RIGHT);  // moving the focus along the row chooses each profile in turn
  EXPECT_EQ(Focused(), u"Silent");
  EXPECT_THAT(PendingChanges(),
              testing::UnorderedElementsAre(u"CPU Fan Control [Auto]->[PWM]", u"CPU Fan Profile [Standard]->[Quiet]"));
  // Apply was not clicked here: choosing a profile is enough to reach the chip.
  EXPECT_NE(ChipRegisters(), chip);
}

TEST_F(FanPageTest, DefaultsPutBothFansManualCurvesBack) {
  OpenFanPage();
  // Gives a copy of the bytes, so that the defaults kept below do not change along with the
  // settings.
  const auto bytes = [] {
    const ByteView settings = BytesOf(Settings());
    return std::vector<uint8_t>(settings.begin(), settings.end());
  };
  const std::vector<uint8_t> defaults = bytes();
  std::vector<FanCurve> shown;
  for (const auto* tab : {u"CPU FAN", u"CHA1 FAN"}) {
    Click(ElementOf(tab));
    Click(ElementOf(u"Manual"));
    CFanCurveGraph& graph = ShownGraph();
    // Kept before the drag, so shown holds the default points of both fans in the order of the
    // tabs. The last loop reads them back by index and has to use the same order.
    shown.push_back(graph.GetPoints());
    std::vector<CElement*> points;
    for (CElement& point : graph.GetChildHost()->Children()) points.push_back(&point);
    const ScreenPoint from = CentreOf(*points[2]);
    Drag(from, {from.x, from.y - 40});
    Click(ElementOf(u"Apply"));
    EXPECT_NE(graph.GetPoints(), shown.back());
  }
  EXPECT_NE(bytes(), defaults);
  Press(SCAN_ESC);
  Press(SCAN_F5);
  Press(u'\r');
  EXPECT_EQ(bytes(), defaults);

  // Equal bytes are not enough: the page opened again must also place the points where they were
  // before the drags.
  Press(SCAN_F6);
  for (size_t fan = 0; const auto* tab : {u"CPU FAN", u"CHA1 FAN"}) {
    Click(ElementOf(tab));
    Click(ElementOf(u"Manual"));
    EXPECT_EQ(ShownGraph().GetPoints(), shown[fan++]) << fan;
  }
}

}  // namespace
