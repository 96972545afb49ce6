#include "gui/controls/containers/box_container.h"
#include "gui/controls/containers/group_container.h"
#include "gui/controls/containers/horizontal_list_container.h"
#include "gui/controls/containers/page_container.h"
#include "tests/host/support/containers_fixture.h"

namespace {

using namespace std::chrono_literals;
using gfx::IntRect;

// Notes what its children leave to it.
class CRecorder final : public CControl {
 public:
  CElement* GetChildHost() override { return &GetElement(); }
  void Notify(Notification code) override {
    if (KeyOf(code) != ACTION_NONE) ++keys;
  }

  int keys = 0;
};

// Presses Left, Right, Up, Down and Tab, each with the focus on one of three items. For each it tells which item has
// the focus afterwards, or '^' when the key was passed up.
class NavigationTest : public ContainersTest {
 protected:
  template <class Container>
  std::string Routes(Attributes attributes, int from, bool topLevel = false) {
    auto& outer = AddContainer<CRecorder>({});
    auto& container =
        AddContainer<Container>(At(0, 0, 300, 100, attributes), topLevel ? Content() : outer.GetElement());
    const std::vector<CElement*> items = AddItems(container, 3);
    std::string routes;
    for (const host::Key key : {host::Key(SCAN_LEFT), {SCAN_RIGHT}, {SCAN_UP}, {SCAN_DOWN}, {CHAR_TAB}}) {
      Focus(*items[from]);
      const auto item = std::find(items.begin(), items.end(), FocusAfter(key)) - items.begin();
      routes += std::exchange(outer.keys, 0) != 0 ? '^' : static_cast<char>('0' + item);
    }
    return routes;
  }

  template <class Container>
  std::string FromBothEnds(Attributes attributes, bool topLevel = false) {
    return Routes<Container>(attributes, 0, topLevel) + " " + Routes<Container>(attributes, 2, topLevel);
  }
};

TEST_F(NavigationTest, APageRoutesTheKeysByItsMode) {
  const char* const expected[] = {"2121^ 1010^", "^1^1^ 1^1^^", "^1001 1^220", "210^^ 102^^", "21^0^ 10^2^",
                                  "21^^^ 10^^^", "0100^ 1222^", "^^^^^ ^^^^^", "^1001 1^220"};
  for (int mode = 0; mode < std::ssize(expected); ++mode) {
    EXPECT_EQ(FromBothEnds<CPageContainer>({{Attr::Navigation, mode}}), expected[mode]) << "mode " << mode;
  }
  EXPECT_EQ(FromBothEnds<CPageContainer>({}, true), "21210 10102");
  EXPECT_EQ(FromBothEnds<CPageContainer>({{Attr::Navigation, NavigationMode::TabCycles}}, true), "01001 12220");
}

TEST_F(NavigationTest, GroupsAndRowsRouteTheKeysByTheirAttributes) {
  EXPECT_EQ(FromBothEnds<CGroupContainer>({}), "^^^^^ ^^^^^");
  EXPECT_EQ(FromBothEnds<CGroupContainer>({{Attr::Grouping, GroupMode::Closed}}), "21^^1 10^^0");
  EXPECT_EQ(FromBothEnds<CGroupContainer>({{Attr::Grouping, GroupMode::RightAligned}}), "21^^^ 10^^^");
  EXPECT_EQ(FromBothEnds<CHorizontalListContainer>({}), "21^^^ 10^^^");
  EXPECT_EQ(FromBothEnds<CHorizontalListContainer>({{Attr::StopAtEnds, true}}), "^1^^^ 12^^^");
}

TEST_F(NavigationTest, TheFocusPassesHiddenItemsAndFindsItsWayThroughNestedPages) {
  auto& outer = AddContainer<CPageContainer>({});
  auto& chain = AddContainer<CPageContainer>({}, outer.GetElement());
  auto& transparent =
      AddContainer<CPageContainer>({{Attr::Navigation, NavigationMode::Transparent}}, outer.GetElement());
  const auto first = AddItems(chain, 3), second = AddItems(transparent, 2), third = AddItems(outer, 1);
  ControlOf(first[1])->SetState(ControlState::Hidden);
  Focus(*first[0]);
  for (CElement* next : {first[2], second[0], second[1], third[0]}) EXPECT_EQ(FocusAfter(SCAN_DOWN), next);
  EXPECT_EQ(FocusAfter(SCAN_DOWN), first[2]) << "a page remembers where the focus left it";
}

TEST_F(NavigationTest, ASearchCopesWithARemovedFocusChildAndWithNothingToFind) {
  const Attributes wrapping = {{Attr::Navigation, NavigationMode::Ring}, {Attr::Grouping, GroupMode::Closed}};
  for (CControl* container : std::initializer_list<CControl*>{&AddContainer<CPageContainer>(wrapping),
                                                              &AddContainer<CGroupContainer>(wrapping),
                                                              &AddContainer<CHorizontalListContainer>({})}) {
    const auto items = AddItems(*container, 3);
    Focus(*items[1]);
    items[1]->RemoveFromParent();
    container->GetElement().NotifyDelegate(Notification::Left);
    EXPECT_EQ(Focused(), items[2]);

    for (CElement* item : {items[0], items[2]}) ControlOf(item)->SetState(ControlState::Disabled);
    container->GetElement().NotifyDelegate(Notification::Right);
    EXPECT_EQ(Focused(), items[2]);
  }
}

using PageTest = ContainersTest;

TEST_F(PageTest, KeysThatNoControlTakesMoveTheFocusOrGoToTheCallback) {
  auto& page = AddContainer<CPageContainer>({});
  CElement& element = page.GetElement();
  EXPECT_FALSE(element.OnKey(ACTION_DOWN));
  onEvent = [](ItemId, ItemEvent event, void* data) { *static_cast<bool*>(data) = event == ItemEvent::Cancelled; };
  EXPECT_TRUE(element.OnKey(ACTION_ESCAPE));
  EXPECT_EQ(TakeEvents(), (std::vector<RaisedEvent>{{1, KeyEvent(ACTION_DOWN)}, {1, ItemEvent::Cancelled}}));

  const auto items = AddItems(AddContainer<CPageContainer>({}, element), 3);
  const std::pair<ActionCode, int> steps[] = {{ACTION_UP, 2},  {ACTION_LEFT, 1}, {ACTION_END, 2},
                                              {ACTION_TAB, 0}, {ACTION_DOWN, 1}, {ACTION_HOME, 0}};
  for (const auto& step : steps) {
    EXPECT_TRUE(element.OnKey(step.first));
    EXPECT_EQ(Focused(), items[step.second]);
  }
  EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(PageTest, OnlyTheLastRefreshPeriodHoldsAndATickMayDestroyThePage) {
  auto& page = AddContainer<CPageContainer>({{Attr::RefreshTicks, 1}});
  page.ApplyAttributes(Attributes{{Attr::RefreshTicks, 5}});
  RunFor(1150ms);
  EXPECT_EQ(TakeEvents(), std::vector<RaisedEvent>(2, {1, ItemEvent::Tick}));
  onEvent = [&](ItemId, ItemEvent, void*) { page.GetElement().RemoveFromParent(); };
  RunFor(2s);
  EXPECT_EQ(TakeEvents().size(), 1u);
}

TEST_F(PageTest, OnePageFadesOutWhileTheNextSlidesIn) {
  auto &leaving = AddContainer<CPageContainer>(At(10, 20, 400, 50)),
       &coming = AddContainer<CPageContainer>(At(10, 20, 400, 50));
  Settle();
  leaving.SetFadeOut();
  leaving.PrepareSlide();
  coming.PrepareSlide();
  RunFor(200ms);
  EXPECT_FALSE(gPageSlideDone);
  EXPECT_NEAR(leaving.GetElement().GetAlpha(), 223, 8);
  EXPECT_NEAR(coming.GetElement().GetX(), 360, 12);

  coming.PrepareSlide();  // from a place that is not its home
  Settle();
  EXPECT_TRUE(gPageSlideDone);
  EXPECT_EQ(coming.GetElement().GetBounds(), IntRect::At(10, 20, 400, 50));
  EXPECT_FALSE(leaving.GetElement().IsVisible());
  EXPECT_EQ(leaving.GetElement().GetAlpha(), 255);

  coming.PrepareSlide();
  RunFor(100ms);
  coming.FinishSlide();
  RunFor(50ms);
  EXPECT_EQ(coming.GetElement().GetX(), 10);
  coming.PrepareSlide();
  coming.GetElement().RemoveFromParent();
  EXPECT_TRUE(gPageSlideDone) << "refreshes would be held back for ever";
}

class WrapLayoutTest : public ContainersTest {
 protected:
  void Fill(int hostWidth, std::vector<int> widths) {
    host.SetSize(hostWidth, 100);
    host.SetLayout(layout.get());
    for (const int width : widths) {
      children.push_back(&AddBox(host, IntRect::FromSize(width, 20)));
      host.AddToLayout(*children.back());
    }
  }
  using Places = std::vector<std::pair<int, int>>;
  Places Placed() {
    Places places;
    for (const CElement& child : host.Children()) places.emplace_back(child.GetX(), child.GetY());
    return places;
  }

  CElement& host = AddBox(Content(), {});
  Ref<CWrapLayout> layout = MakeRef<CWrapLayout>();
  std::vector<CElement*> children;
};

TEST_F(WrapLayoutTest, FillsRowsAndGoesRoundExcludedChildren) {
  Fill(100, {40, 40, 40, 150});
  EXPECT_EQ(Placed(), (Places{{0, 0}, {40, 0}, {0, 20}, {0, 40}}));
  EXPECT_EQ(layout->GetContentHeight(), 60);

  layout->SetLeftMargin(2);
  layout->SetTopMargin(3);
  layout->SetColumnGap(4);
  layout->SetRowGap(5);
  children[3]->SetExcludeFromLayout(true);
  children[3]->SetPosition(0, 0);
  children[3]->SetWidth(30);
  EXPECT_EQ(Placed(), (Places{{34, 3}, {2, 28}, {46, 28}, {0, 0}}));
  EXPECT_EQ(layout->GetContentHeight(), 48 + 2 * 3);
}

TEST_F(WrapLayoutTest, AHiddenChildKeepsItsRoomAndEndsTheHeight) {
  layout->SetRowGap(-5);
  Fill(50, {40, 40, 40});
  children[1]->SetVisible(false);
  EXPECT_EQ(children[2]->GetY(), 40);
  EXPECT_EQ(layout->GetContentHeight(), 20);
  children[0]->SetVisible(false);
  EXPECT_EQ(layout->GetContentHeight(), 0);
}

TEST_F(WrapLayoutTest, AlignsToTheBottomRightAndGoesUpWhenTheRowIsFull) {
  layout->SetMode(CWrapLayout::Mode::FromBottomRight);
  Fill(1024, {700, 150, 24, 150});
  EXPECT_EQ(Placed(), (Places{{314, 60}, {660, 80}, {825, 80}, {864, 80}}));
}

TEST_F(WrapLayoutTest, RestoresTheOrderWithoutARemovedChild) {
  Fill(200, {10, 20, 30});
  children[0]->BringToFront();
  children[1]->RemoveFromParent();
  layout->BuildFocusChain(host);
  EXPECT_EQ(Placed(), (Places{{0, 0}, {10, 0}}));
}

class GroupTest : public ContainersTest {
 protected:
  static constexpr gfx::Color kFocused = 0xFF0000FF, kHovered = 0xFF00FF00;

  gfx::Pixel BandAt(int y) { return CaptureScreen(IntRect::At(95, y, 1, 1)).Pixels()[0]; }

  CGroupContainer& group = AddContainer<CGroupContainer>({{Attr::Width, 100},
                                                          {Attr::AutoHeight, true},
                                                          {Attr::LayoutTop, 2},
                                                          {Attr::FillColorFocused, kFocused},
                                                          {Attr::FillColorHover, kHovered}});
  std::vector<CElement*> items = AddItems(group, 2);
};

TEST_F(GroupTest, ItsHeightFollowsItsChildren) {
  CElement* third = AddItems(group, 1)[0];
  Settle();
  EXPECT_EQ(group.GetElement().GetHeight(), 84);
  third->RemoveFromParent();
  Settle();
  EXPECT_EQ(group.GetElement().GetHeight(), 44);
  items[0]->SetVisible(false);
  Settle();
  EXPECT_EQ(group.GetElement().GetHeight(), 0);
}

TEST_F(GroupTest, TheBandShowsHoverAndFocusAndTheCallbackHearsOfTheFocus) {
  std::vector<int> arguments;
  onEvent = [&](ItemId, ItemEvent, void* data) { arguments.push_back(data ? *static_cast<int32_t*>(data) : 0); };
  MoveTo({5, 5});
  EXPECT_EQ(BandAt(3), kHovered);
  EXPECT_EQ(BandAt(2), gfx::kBlack);
  EXPECT_EQ(BandAt(41), gfx::kBlack);
  MoveTo({500, 500});
  EXPECT_EQ(BandAt(40), gfx::kBlack);

  Focus(*items[0]);
  for (const ScreenPoint place : {ScreenPoint{5, 5}, ScreenPoint{500, 500}}) {
    MoveTo(place);
    EXPECT_EQ(BandAt(40), kFocused);
  }
  App().ClearFocusGroups();
  EXPECT_EQ(BandAt(40), gfx::kBlack);
  EXPECT_EQ(TakeEvents(), std::vector<RaisedEvent>(2, {1, ItemEvent::RowFocused}));
  EXPECT_EQ(arguments, (std::vector{0, 3}));
}

TEST_F(GroupTest, TheCallbackMayDestroyIt) {
  group.ApplyAttributes(Attributes{{Attr::Grouping, GroupMode::Closed}});
  Focus(*items[0]);
  onEvent = [&](ItemId, ItemEvent, void*) { group.GetElement().RemoveFromParent(); };
  EXPECT_EQ(FocusAfter(SCAN_RIGHT), nullptr);
}

using DrawerTest = ContainersTest;

TEST_F(DrawerTest, OpensAtItsCornerAndClosesToTheLeft) {
  auto& drawer = AddContainer<CBoxContainer>(
      At(700, 100, 100, 200,
         {{Attr::ListDirection, Orientation::Vertical}, {Attr::ListStart, 30}, {Attr::ListSpacing, 5}}));
  const auto items = AddItems(drawer, 2);
  const CElement &element = drawer.GetElement(), &box = *drawer.GetChildHost();
  EXPECT_EQ(items[1]->GetY(), 75);
  MoveTo({779, 120});
  MoveTo({780, 121});
  EXPECT_FALSE(box.IsVisible());

  pointer.MoveTo(780, 120);
  RunFor(350ms);
  EXPECT_NEAR(element.GetX(), 750, 5);
  MoveTo({100, 120});  // while it slides
  EXPECT_TRUE(box.IsVisible());
  EXPECT_EQ(element.GetX(), 700);

  Focus(*items[0]);
  EXPECT_FALSE(drawer.OnKey(ACTION_UP));
  EXPECT_EQ(FocusAfter(SCAN_DOWN), items[1]);
  EXPECT_EQ(FocusAfter(SCAN_DOWN), items[1]);
  MoveTo({790, 200});
  MoveTo({900, 200});
  EXPECT_TRUE(element.IsVisible());

  MoveTo(CentreOf(*items[0]));
  MoveTo({699, 150});
  EXPECT_FALSE(element.IsVisible());
  EXPECT_EQ(element.GetX(), 700);
  Focus(*items[0]);
  EXPECT_EQ(Focused(), nullptr);
}

}  // namespace
