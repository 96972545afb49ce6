#include "gui/controls/buttons/button.h"
#include "gui/controls/containers/flow_container.h"
#include "gui/controls/containers/reorder_list_container.h"
#include "tests/host/support/controls_fixture.h"

namespace {

using testing::ElementsAre;

class ReorderingTest : public ControlsTest {
 protected:
  void AddEntries(CControl& container, int count, int width, int height) {
    while (count-- > 0) {
      const std::vector<ATTRIBUTE_RECORD> size{{Attr::Width, width}, {Attr::Height, height}};
      entries.push_back(&Add<CButton>({.attributes = size}, *container.GetChildHost()).GetElement());
    }
    Settle();
  }

  // Entries of 40 pixels, 10 apart, with the ids from 0 up.
  CReorderListContainer& AddList(Orientation direction, int count, int length = 600) {
    const bool vertical = direction == Orientation::Vertical;
    auto& list = Add<CReorderListContainer>({.attributes = {{Attr::X, 50},
                                                            {Attr::Y, 50},
                                                            {Attr::Width, vertical ? 100 : length},
                                                            {Attr::Height, vertical ? length : 100},
                                                            {Attr::ListDirection, direction},
                                                            {Attr::ListStart, 5},
                                                            {Attr::ListSpacing, 10}},
                                             .focusable = false});
    AddEntries(list, count, 40, 40);
    Refresh(list);
    onEvent = [this](ItemId item, ItemEvent, void* data) {
      if (item != 1) return;
      const auto ids = *static_cast<std::span<const uint16_t>*>(data);
      reported.assign(ids.begin(), ids.end());
    };
    return list;
  }

  // With more ids than there are entries.
  static void Refresh(CControl& list) {
    list.SetValueKind(ValueKind::IdList);
    list.SetText(ValueData(std::array<uint16_t, 12>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  }

  void DragEntry(int index, int dx, int dy, int steps = 1) {
    const ScreenPoint from = CentreOf(*entries[index]);
    Drag(from, {from.x + dx, from.y + dy}, steps);
  }
  ScreenPoint PlaceOf(int index) const { return {entries[index]->GetX(), entries[index]->GetY()}; }
  int Focused() const {
    const auto isFocused = [](const CElement* entry) { return ControlOf(entry)->IsFocused(); };
    return std::find_if(entries.begin(), entries.end(), isFocused) - entries.begin();
  }

  std::vector<CElement*> entries;
  std::vector<uint16_t> reported;
};

TEST_F(ReorderingTest, TwoDragsWithARefreshBetweenThemReportTheOrderOnScreen) {
  auto& list = AddList(Orientation::Vertical, 11);
  DragEntry(0, 30, 150, 15);
  EXPECT_THAT(reported, ElementsAre(1, 2, 3, 0, 4, 5, 6, 7, 8, 9, 10));
  Refresh(list);
  DragEntry(10, 0, -560);
  EXPECT_THAT(reported, ElementsAre(10, 1, 2, 3, 0, 4, 5, 6, 7, 8, 9));
  for (int slot = 0; const uint16_t id : reported) EXPECT_EQ(PlaceOf(id), (ScreenPoint{0, 5 + 50 * slot++}));

  App().FocusFirst();
  for (const uint16_t id : reported) {
    EXPECT_EQ(Focused(), id);
    Press(SCAN_DOWN);
  }
  EXPECT_TRUE(MatchesFullRepaint());
}

TEST_F(ReorderingTest, ARowSwapsAtTheNeighboursMiddleAndPassesHiddenEntries) {
  auto& list = AddList(Orientation::Horizontal, 4);
  for (const int hidden : {1, 3}) ControlOf(entries[hidden])->SetState(ControlState::Hidden);
  list.ResetPosition();
  EXPECT_EQ(list.GetChildHost()->GetWidth(), 100);
  DragEntry(0, 29, 20);
  EXPECT_THAT(reported, ElementsAre(0, 1, 2, 3));
  EXPECT_EQ(PlaceOf(0), (ScreenPoint{5, 0}));
  DragEntry(0, 30, 0);
  EXPECT_THAT(reported, ElementsAre(2, 1, 0, 3));
}

TEST_F(ReorderingTest, ALayoutDuringADragLeavesTheEntryInHand) {
  auto& list = AddList(Orientation::Vertical, 3);
  const ScreenPoint from = CentreOf(*entries[0]);
  MoveTo(from);
  HoldButton();
  MoveTo({from.x + 40, from.y + 15});
  list.ResetPosition();
  EXPECT_EQ(PlaceOf(0), (ScreenPoint{0, 20}));
  EXPECT_EQ(PlaceOf(1), (ScreenPoint{0, 55}));

  entries[0]->RemoveFromParent();
  ReleaseButton();
  DragEntry(2, 0, -50);
  EXPECT_THAT(reported, ElementsAre(2, 1));

  onEvent = [&](ItemId item, ItemEvent, void*) {
    if (item == 1) list.GetElement().RemoveFromParent();
  };
  DragEntry(2, 0, 50);
  EXPECT_EQ(Content().GetFirstChild(), nullptr);
}

TEST_F(ReorderingTest, KeysScrollAListToTheFocus) {
  auto& list = AddList(Orientation::Vertical, 11, 120);
  const auto focusIsInView = [&] { return list.GetElement().GetBounds().Contains(entries[Focused()]->GetBounds()); };
  App().FocusFirst();
  for (const auto& [key, focused] : {std::pair(SCAN_DOWN, 1),
                                     {SCAN_DOWN, 2},
                                     {SCAN_END, 10},
                                     {SCAN_DOWN, 10},
                                     {SCAN_UP, 9},
                                     {SCAN_HOME, 0},
                                     {SCAN_END, 10}}) {
    Press(key);
    ASSERT_EQ(Focused(), focused);
    EXPECT_TRUE(focusIsInView()) << focused;
  }
  DragEntry(10, 0, -50);
  EXPECT_THAT(reported, ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9));
  list.ResetPosition();
  EXPECT_EQ(list.GetChildHost()->GetY(), 0);
}

TEST_F(ReorderingTest, TilesWrapAndSwapAndTheFocusFollows) {
  auto& flow = Add<CFlowContainer>(
      {.attributes = {{Attr::Width, 300}, {Attr::Height, 200}, {Attr::LayoutColumnGap, 10}, {Attr::LayoutRowGap, 6}},
       .focusable = false});
  Click(flow.GetElement());  // while it is empty
  AddEntries(flow, 3, 100, 50);
  EXPECT_EQ(PlaceOf(2), (ScreenPoint{0, 56}));
  entries.back()->RemoveFromParent();
  entries.pop_back();

  DragEntry(0, 49, 20);
  flow.GetChildHost()->Relayout();
  EXPECT_EQ(PlaceOf(0), (ScreenPoint{0, 0}));
  MoveTo(CentreOf(*entries[0]));
  HoldButton();
  MoveTo({900, 700});
  EXPECT_EQ(PlaceOf(0), (ScreenPoint{200, 150}));
  ReleaseButton();
  EXPECT_EQ(PlaceOf(0), (ScreenPoint{110, 0}));
  EXPECT_EQ(PlaceOf(1), (ScreenPoint{0, 0}));

  App().FocusFirst();
  EXPECT_EQ(Focused(), 1);
  for (const auto& [key, focused] : {std::pair(SCAN_RIGHT, 0), {SCAN_RIGHT, 0}, {SCAN_HOME, 1}, {SCAN_END, 0}}) {
    Press(key);
    EXPECT_EQ(Focused(), focused);
  }
}

TEST_F(ReorderingTest, AnOversizedTileRestsAtTheNearEdge) {
  auto& flow = Add<CFlowContainer>(
      {.attributes = {{Attr::Width, 100}, {Attr::Height, 100}, {Attr::LayoutLeft, 4}, {Attr::LayoutTop, 4}},
       .focusable = false});
  AddEntries(flow, 1, 150, 150);
  MoveTo({50, 50});
  HoldButton();
  MoveTo({80, 80});
  EXPECT_EQ(PlaceOf(0), (ScreenPoint{4, 4}));
}

}  // namespace
