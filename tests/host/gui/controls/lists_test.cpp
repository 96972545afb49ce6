/*
 * Checks how lists, tabbed pages and trees move the focus and scroll, with keys, wheel, thumb and
 * dragging. Scroll positions are read from the y of a list's child host, which moves as a whole
 * while the rows keep their places inside it. The fixtures build real nested containers, and a
 * test gives the focus to one item before it sends keys. One fixture is a simple list, one a frame
 * of tabs over pages, and one a tree; a label that counts its work shows what moving the focus
 * costs.
 */
#include "gui/controls/buttons/button.h"
#include "gui/controls/containers/group_container.h"
#include "gui/controls/containers/horizontal_list_container.h"
#include "gui/controls/containers/setup_page_container.h"
#include "gui/controls/containers/tree_node_container.h"
#include "gui/controls/containers/vertical_list_container.h"
#include "gui/controls/display/label.h"
#include "image_ids.h"
#include "tests/host/support/containers_fixture.h"

namespace {

using namespace std::chrono_literals;
using gfx::IntRect;

// Widens the text character by character, which is right for the plain ASCII words used here.
ItemData Numbered(const std::string& word, size_t number) {
  const std::string text = word + " " + std::to_string(number);
  return TextData(std::u16string(text.begin(), text.end()).c_str());
}

// True just for an element that lies wholly inside the list. A null element, as when nothing has
// the focus, counts as not shown.
bool Shows(CControl& list, const CElement* element) {
  return element && list.GetElement().GetBounds().Contains(element->GetBounds());
}

// Ten items of 40 pixels, 45 apart, behind a window of 200.
class VerticalListTest : public ContainersTest {
 protected:
  // The child host moves up as the list scrolls, so its negative y is the distance.
  int Scrolled() { return -list.GetChildHost()->GetY(); }

  // These members are built in the order of their declaration: the list needs the page, and the
  // items need the list.
  CPageContainer& page = AddContainer<CPageContainer>(At(0, 0, 500, 400));
  CVerticalListContainer& list =
      AddContainer<CVerticalListContainer>(At(100, 100, 300, 200, {{Attr::ListSpacing, 5}}), page.GetElement());
  std::vector<CElement*> items = AddItems(list, 10);
};

TEST_F(VerticalListTest, KeysMoveTheFocusAndScrollWithinTheRange) {
  const struct {
    host::Key key;
    int item, scrolled;
  } steps[] = {{SCAN_UP, 0, 0},          {SCAN_DOWN, 1, 0},    {SCAN_DOWN, 2, 0},        {SCAN_DOWN, 3, 0},
               {SCAN_DOWN, 4, 25},       {SCAN_END, 9, 245},   {SCAN_DOWN, 9, 245},      {SCAN_PAGE_UP, 2, 65},
               {SCAN_UP, 1, 40},         {SCAN_PAGE_UP, 0, 0}, {SCAN_PAGE_DOWN, 7, 180}, {SCAN_PAGE_DOWN, 9, 245},
               {SCAN_PAGE_DOWN, 9, 245}, {SCAN_HOME, 0, 0}};
  Focus(*items[0]);
  for (const auto& step : steps) {
    SCOPED_TRACE(&step - steps);
    EXPECT_EQ(FocusAfter(step.key), items[step.item]);
    EXPECT_EQ(Scrolled(), step.scrolled);
  }
  // With the focus on the first item the list does not take the Up key, so it can be used
  // elsewhere, while Down is handled.
  EXPECT_FALSE(list.OnKey(ACTION_UP));
  EXPECT_TRUE(list.OnKey(ACTION_DOWN));
}

TEST_F(VerticalListTest, ItemsThatItsEdgesCutAreHiddenUnlessTheyHoldTheFocus) {
  // Hiding works through the alpha and not the visibility, so a hidden item keeps its place and
  // can still take the focus.
  const auto shown = [this] {
    std::vector<int> seen;
    for (size_t index = 0; index < items.size(); ++index) {
      if (items[index]->GetAlpha() != 0) seen.push_back(static_cast<int>(index));
    }
    return seen;
  };
  // Drops the items that lie entirely outside, as their alpha makes no difference on the screen.
  const auto inWindow = [this](std::vector<int> seen) {
    std::erase_if(seen,
                  [this](int index) { return !items[index]->GetBounds().Intersects(list.GetElement().GetBounds()); });
    return seen;
  };
  Focus(*items[0]);
  EXPECT_EQ(inWindow(shown()), (std::vector<int>{0, 1, 2, 3}));  // the fifth lies across the bottom edge
  for (int step = 0; step < 4; ++step) FocusAfter(SCAN_DOWN);
  Settle();
  EXPECT_EQ(Scrolled(), 25);
  // At 25 the window covers 25 to 225. Item 0 is cut and hidden, item 4 just fits, and item 5
  // begins right at the edge.
  EXPECT_EQ(inWindow(shown()), (std::vector<int>{1, 2, 3, 4}));
  list.ShowStart();  // and the focus stays across the bottom edge
  Settle();
  EXPECT_EQ(inWindow(shown()), (std::vector<int>{0, 1, 2, 3, 4}));
  FocusAfter(SCAN_UP);
  Settle();
  EXPECT_EQ(inWindow(shown()), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(VerticalListTest, AHeldKeyDoesNotRunAheadOfTheScrolling) {
  Focus(*items[3]);
  for (int repeat = 0; repeat < 5; ++repeat) {
    keyboard.Press(SCAN_DOWN);
    RunFor(33ms);
    // The next key comes after 33 ms, before a scroll has to be finished. The first step may still
    // show a cut item, but from then on the focus has to be in full view at each repeat.
    EXPECT_TRUE(repeat == 0 || Shows(list, Focused())) << repeat;
  }
}

TEST_F(VerticalListTest, RevealsTheFocusOnRequest) {
  // Item 6 ends at 310 and needs 310 + 5 - 200 = 115. Item 4 is already in view there, so nothing
  // moves. Item 1 starts at 45, which scrolls back to 40.
  for (const auto& [item, scrolled] : {std::pair{6, 115}, {4, 115}, {1, 40}}) {
    Focus(*items[item]);
    *gFocusReporter = items[item];
    // The notice carries no element; the list learns which item to reveal from gFocusReporter, so
    // that has to be set first.
    items[item]->NotifyAncestor(Notification::RevealFocus);
    EXPECT_EQ(Scrolled(), scrolled);
  }
}

TEST_F(VerticalListTest, ShowsItsLastItemWithoutTakingTheFocus) {
  CElement* outside = AddItems(page, 1)[0];
  Focus(*outside);
  list.OnKey(kActionShowLastItem);
  Settle();
  EXPECT_TRUE(Shows(list, items[9]));
  EXPECT_EQ(Focused(), outside);
  // Moving into the list enters it at the item that was shown, not at the first one.
  EXPECT_EQ(FocusAfter(SCAN_LEFT), items[9]);
}

TEST_F(VerticalListTest, TheThumbMovesTheItemsAgainstThePointerAndAnyOtherPlaceWithIt) {
  EXPECT_EQ(InkBounds(CaptureScreen(list.GetElement().GetBounds()), gfx::kBlack), IntRect::At(290, 0, 3, 90));
  // The thumb is 200 * 200 / 445, about 90 pixels long. Pulling it down by 40 scrolls 40 * 445 /
  // 200 = 89.
  Drag({393, 110}, {393, 150});
  EXPECT_EQ(Scrolled(), 89);
  EXPECT_EQ(list.GetViewport().GetThumb().top, 40);
  // Both places are beside the thumb, though at its height. The items follow the pointer there, so
  // two drags of 10 pixels down take 20 off the 89.
  for (const int x : {390, 394}) Drag({x, 160}, {x, 170});
  EXPECT_EQ(Scrolled(), 69);
  // A drag far beyond the list stops at the end of the track, 200 - 90 = 110.
  Drag({391, 160}, {391, 700});
  EXPECT_EQ(InkBounds(CaptureScreen(list.GetElement().GetBounds()), gfx::kBlack), IntRect::At(290, 110, 3, 90));
}

TEST_F(VerticalListTest, ItemsThatGoLeaveNoEmptySpaceBehind) {
  Focus(*items[0]);
  Press(SCAN_END);
  items[9]->RemoveFromParent();
  ControlOf(items[8])->SetState(ControlState::Hidden);
  Settle();
  // Eight items remain and take 8 * 45 - 5 = 355 pixels, so the old position of 245 is pulled back
  // to 155. A hidden item counts as little as a removed one.
  EXPECT_EQ(Scrolled(), 155);
  for (int item = 0; item < 6; ++item) items[item]->RemoveFromParent();
  Focus(*items[6]);
  // End skips the hidden item 8. The two items left need 85 of 200 pixels, so there is neither
  // scrolling nor a thumb.
  EXPECT_EQ(FocusAfter(SCAN_END), items[7]);
  EXPECT_EQ(Scrolled(), 0);
  EXPECT_TRUE(list.GetViewport().GetThumb().IsEmpty());
}

// Counts the work that is done on it.
class CCountingLabel final : public CLabel {
 public:
  // Shared by all labels of this class and not reset between tests, so a test that counts has to
  // set them to zero first.
  static inline int paints = 0, moves = 0;

  // Counts and draws nothing, so these labels leave no ink on the screen.
  void Paint(gfx::Canvas&) override { ++paints; }
  void OnYChanged() override { ++moves; }
};

// The frame of the settings pages: a strip of tabs over one page for each, with a list of rows on every page.
class SetupPageTest : public ContainersTest {
 protected:
  struct Page {
    CButton* tab;
    CPageContainer* container;
    CVerticalListContainer* list;
    std::vector<CElement*> values;
  };

  SetupPageTest() {
    onEvent = [this](ItemId item, ItemEvent event, void* data) {
      // The data is the id itself stored in the pointer, not an address to read from.
      if (event == ItemEvent::DescendantFocused) reported = reinterpret_cast<ItemId>(data);
      for (const Page& page : pages) {
        if (event == ItemEvent::Activated && item == page.tab->GetId()) Show(page);
      }
    };
  }

  // Every tenth row is a heading, which cannot be focused.
  void AddPage(size_t rows) {
    // The page is stored after its rows are complete, and the first page is shown again each time,
    // so a new page does not stay on top.
    Page page;
    page.tab = &Add<CButton>(
        {.attributes = At(0, 0, 240, 29, {{Attr::TextColor, theme::kText}}), .text = Numbered("Tab", pages.size())},
        *strip.GetChildHost());
    page.container = &AddContainer<CPageContainer>(At(0, 0, 837, 466), area.GetElement());
    page.list = &AddContainer<CVerticalListContainer>(At(0, 0, 837, 466), page.container->GetElement());
    for (size_t row = 0; row < rows; ++row) {
      // Headings yield null and are left out, so an index into values is not a row number:
      // values[12] is row 14, because rows 0 and 10 are headings.
      if (CElement* value = AddRow(*page.list, row, row % 10 != 0)) page.values.push_back(value);
    }
    pages.push_back(page);
    Show(pages[0]);
  }

  // Returns the second label, which takes the focus, or null for a heading. The group around both
  // labels is the row, and it is the row that changes colour with the focus.
  CElement* AddRow(CControl& list, size_t row, bool setting) {
    CElement& host = *AddContainer<CGroupContainer>({{Attr::Width, 820},
                                                     {Attr::AutoHeight, true},
                                                     {Attr::LayoutLeft, 20},
                                                     {Attr::LayoutTop, 8},
                                                     {Attr::FillColorFocused, theme::kPanel}},
                                                    *list.GetChildHost())
                          .GetChildHost();
    const Attributes style = At(0, 0, 200, 24, {{Attr::TextColor, theme::kText}, {Attr::FontSize, theme::kBodySize}});
    Add<CCountingLabel>({.attributes = style, .text = Numbered("Row", row), .focusable = false}, host);
    return setting ? &Add<CCountingLabel>({.attributes = style}, host).GetElement() : nullptr;
  }

  // Visibility is settled first, so that the focus goes into a page that can be seen. Moving along
  // the tabs activates them and ends up here too.
  void Show(const Page& shown) {
    for (const Page& page : pages) page.container->GetElement().SetVisible(&page == &shown);
    GiveFocus(CElement::FindNextFocusable(&shown.list->GetElement()));
  }

  CPageContainer& root =
      AddContainer<CPageContainer>(At(0, 0, 1024, 768, {{Attr::Navigation, NavigationMode::TabCycles}}));
  CKovaSetupPageContainer& frame = AddContainer<CKovaSetupPageContainer>(At(0, 81, 1024, 607), root.GetElement());
  CHorizontalListContainer& strip = AddContainer<CHorizontalListContainer>(
      At(44, 0, 600, 29, {{Attr::ListSpacing, 16}, {Attr::StopAtEnds, true}, {Attr::ActivateOnMove, true}}),
      frame.GetElement());
  // The frame stands at 81 and this area 30 below it, so pages begin at 111 on the screen, the
  // number that the tests add to positions in a list.
  CPageContainer& area = AddContainer<CPageContainer>(At(0, 30, 837, 466), frame.GetElement());
  std::vector<Page> pages;
  ItemId reported = 0;
};

TEST_F(SetupPageTest, TheKeyboardReachesEveryRowOfEveryTabAndTheBarBelow) {
  // 31 rows end with a heading that the focus cannot reach. The three tabs need 3 * 240 + 2 * 16 =
  // 752 of 600 pixels, so the strip has to scroll as well.
  for (const size_t rows : {31, 3, 15}) AddPage(rows);
  CElement* bottomBar = AddItems(AddContainer<CGroupContainer>(At(0, 708, 1024, 40), root.GetElement()), 1)[0];
  Click(pages[0].tab->GetElement());
  EXPECT_EQ(FocusAfter(SCAN_LEFT), pages[0].values[0]) << "there is no tab before the first";

  for (const Page& page : pages) {
    EXPECT_TRUE(Shows(strip, &page.tab->GetElement()));
    for (CElement* value : page.values) {
      ASSERT_EQ(Focused(), value);
      EXPECT_EQ(reported, ControlOf(value)->GetId());
      EXPECT_TRUE(Shows(*page.list, value->GetParent()));
      Press(SCAN_DOWN);
    }
    // One more Down at the last value brings the rest of the list into view, such as the heading
    // in row 30 of the first page.
    EXPECT_TRUE(Shows(*page.list, page.list->GetChildHost()->GetLastChild()));
    // Right moves the tab strip although the focus is in the list, and the new page takes the
    // focus at its first value. On the last page it changes nothing.
    Press(SCAN_RIGHT);
  }
  EXPECT_EQ(FocusAfter(CHAR_TAB), bottomBar);
  EXPECT_EQ(FocusAfter(CHAR_TAB), pages[2].values.back());
  Press(SCAN_LEFT);
  // A page that is shown again has its focus where it was left, here at its last value.
  EXPECT_EQ(FocusAfter(SCAN_LEFT), pages[0].values.back());
  EXPECT_TRUE(Shows(strip, &pages[0].tab->GetElement()));
  EXPECT_TRUE(MatchesFullRepaint());
}

TEST_F(SetupPageTest, ALongPageScrollsByWheelThumbFlingAndEnd) {
  AddPage(100);
  const Page& page = pages[0];
  const CElement& rows = *page.list->GetChildHost();
  for (int turn = 0; turn < 12; ++turn) Click({400, 300}, PointerState::WheelDown);
  EXPECT_EQ(Focused(), page.values[12]);
  // The focus is in row 14, whose lower edge is at 15 * 40 = 600, and that edge is lined up with
  // the bottom of the 466 pixel window.
  EXPECT_EQ(rows.GetY(), 466 - 15 * 40);

  Press(SCAN_HOME);
  Drag({100, 400}, {100, 300}, 10);
  const int flung = rows.GetY();
  EXPECT_LT(flung, -300) << "it coasts on after the 100 pixels of the drag";
  // A point five pixels below the top of the thumb, in screen coordinates, so that the drag grabs
  // the thumb and not the rows.
  const int thumb = 111 + page.list->GetViewport().GetThumb().top + 5;
  Drag({829, thumb}, {829, thumb + 100}, 10);
  // The thumb moves 4000 pixels of rows over 466 pixels of track, so 100 pixels make 858. The
  // match is exact because a thumb does not coast.
  EXPECT_EQ(rows.GetY(), flung - 100 * 4000 / 466);

  // The wheel had moved the focus, but the drags left it at the first value, so Down goes on from
  // there and not from the rows in view.
  EXPECT_EQ(FocusAfter(SCAN_DOWN), page.values[1]);
  EXPECT_TRUE(Shows(*page.list, Focused())) << "a key brings the focus back into view";
  EXPECT_EQ(FocusAfter(SCAN_END), page.values.back());
  EXPECT_EQ(rows.GetLastChild()->GetBounds().bottom, page.list->GetElement().GetBounds().bottom);
  EXPECT_TRUE(MatchesFullRepaint());
}

TEST_F(SetupPageTest, MovingTheFocusInAHugeListTouchesOnlyWhatChanges) {
  AddPage(400);
  const Page& page = pages[0];
  struct LayoutWatch final : CUpdateListener {
    void Invoke() override { ++runs; }
    int runs = 0;
  };
  const auto watch = MakeRef<LayoutWatch>();
  Settle();
  // Registered after the first layout has settled, so that any run counted later was caused by
  // moving the focus.
  ASSERT_TRUE(page.list->GetChildHost()->AddChangeListener(*watch, ChangeMask::Dirty));
  CCountingLabel::paints = CCountingLabel::moves = 0;
  TakeBlits();

  EXPECT_EQ(FocusAfter(SCAN_DOWN), page.values[1]);
  IntRect changed;
  for (const IntRect& blit : TakeBlits()) changed = changed.Union(blit);
  // Just the two rows that lose and gain the focus may be drawn, rows 1 and 2 below the heading.
  EXPECT_TRUE(IntRect::At(0, 111 + 40, 837, 2 * 40).Contains(changed));
  // The colour of the row changes behind the labels, which need no painting of their own for it.
  EXPECT_EQ(CCountingLabel::paints, 0);

  for (int step = 0; step < 14; ++step) Press(SCAN_DOWN);
  // After 15 steps the focus is in row 17, and 18 * 40 - 466 gives 254 pixels, so seven rows have
  // come into view. Each has two labels to paint once at most.
  const int rowsScrolled = -page.list->GetChildHost()->GetY() / 40 + 1;
  EXPECT_EQ(rowsScrolled, 7);
  EXPECT_LE(CCountingLabel::paints, 2 * rowsScrolled);
  // The host moves as a whole, so no label gets a new y within its row and no layout has to run,
  // even with 400 rows.
  EXPECT_EQ(CCountingLabel::moves, 0);
  EXPECT_EQ(watch->runs, 0);
}

// 0
//   1
//     2
//     3 (disabled)
//   4
// 5 to 14
class TreeTest : public ContainersTest {
 protected:
  TreeTest() {
    // The numbers are indexes of parents, so a parent has to come before its children; -1 puts the
    // node into the list itself.
    for (const int parent : {-1, 0, 1, 1, 0}) AddNode(parent < 0 ? static_cast<CControl&>(list) : *nodes[parent]);
    while (nodes.size() < 15) AddNode(list);
    nodes[3]->SetState(ControlState::Disabled);
    Focus(nodes[0]->GetElement());
  }

  void AddNode(CControl& parent) {
    const Attributes style = {{Attr::Width, 300},
                              {Attr::AutoHeight, true},
                              {Attr::FontSize, theme::kBodySize},
                              {Attr::Expandable, nodes.size() < 2},
                              {Attr::ArrowExpanded, kImageExpanded},
                              {Attr::ArrowCollapsed, kImageNext},
                              {Attr::NodeIcon, kImageAdd},
                              {Attr::NodeIconHover, kImageAddLit}};
    nodes.push_back(&Add<CTreeNodeContainer>({.attributes = style, .text = Numbered("Node", nodes.size())},
                                             *parent.GetChildHost()));
  }

  // Gives the index of the focused node, or 15 if the focus is on something else, which matches no
  // expected value.
  int NodeAfter(host::Key key) {
    return std::find(nodes.begin(), nodes.end(), ControlOf(FocusAfter(key))) - nodes.begin();
  }
  void Broadcast(Notification code) {
    list.GetElement().NotifySubtree(code);
    Settle();
  }
  int Lines() { return list.GetChildHost()->GetHeight() / 23; }

  CVerticalListContainer& list = AddContainer<CVerticalListContainer>(At(0, 0, 300, 5 * 23));
  std::vector<CTreeNodeContainer*> nodes;
};

TEST_F(TreeTest, TheArrowKeysWalkWhatIsExpanded) {
  // Walks in the order of the lines on the screen. Down goes from 0 to 5 while 0 is folded, and
  // from 2 to 4 because 3 is disabled. Left on node 1 folds it, so the next Down goes straight to
  // 4.
  const std::pair<host::Key, int> steps[] = {
      {SCAN_UP, 0},   {SCAN_DOWN, 5}, {SCAN_UP, 0},   {SCAN_RIGHT, 0}, {SCAN_DOWN, 1}, {SCAN_RIGHT, 1},
      {SCAN_DOWN, 2}, {SCAN_DOWN, 4}, {SCAN_DOWN, 5}, {SCAN_UP, 4},    {SCAN_UP, 2},   {SCAN_UP, 1},
      {SCAN_LEFT, 1}, {SCAN_DOWN, 4}, {SCAN_END, 14}, {SCAN_DOWN, 14}, {SCAN_HOME, 0}};
  for (const auto& step : steps) EXPECT_EQ(NodeAfter(step.first), step.second) << "step " << &step - steps;
}

TEST_F(TreeTest, ExpandingAndCollapsingResizeTheList) {
  // Folded, there are node 0 and nodes 5 to 14. Expanded, there are 14 lines and not 15, since the
  // disabled node takes none.
  EXPECT_EQ(Lines(), 11);
  Broadcast(Notification::Expand);
  EXPECT_EQ(Lines(), 14);
  // Two levels down means an indent of 2 * 20 pixels, on the third line of 23.
  EXPECT_EQ(nodes[2]->GetContentElement().GetBounds(), IntRect::At(40, 46, 240, 23));
  Focus(nodes[2]->GetElement());
  const IntRect line = IntRect::At(0, 46, 285, 23);
  EXPECT_EQ(InkBounds(CaptureScreen(line), gfx::kBlack), IntRect::At(40, 0, 240, 23)) << "the focus bar";
  const gfx::Bitmap withoutIcon = CaptureScreen(line);
  nodes[2]->OnHoverEnter({100, 10});
  const gfx::Bitmap withIcon = CaptureScreen(line);
  nodes[2]->OnHoverEnter({225, 7});
  EXPECT_FALSE(SamePixels(withIcon, withoutIcon));
  EXPECT_FALSE(SamePixels(CaptureScreen(line), withIcon)) << "it lights up under the pointer";
  Broadcast(Notification::Collapse);
  EXPECT_EQ(Lines(), 11);
  // Node 2 had the focus and is folded away, so the focus has to move up to the node that still
  // shows.
  EXPECT_TRUE(nodes[0]->IsFocused());
  EXPECT_TRUE(MatchesFullRepaint());
}

TEST_F(TreeTest, ClicksToggleAtTheLeftAndActivateAtTheRight) {
  TakeEvents();
  Click({20, 10});
  EXPECT_EQ(Lines(), 13);
  // Near the right end a node with children neither unfolds nor reports. The line count checked
  // after the next click confirms that it did not fold.
  Click({256, 10});
  EXPECT_TRUE(TakeEvents().empty());
  const ItemId leaf = nodes[4]->GetId();
  // With node 1 folded, the third line is node 4.
  Click({25, 56});  // a leaf has nothing to unfold
  EXPECT_EQ(Lines(), 13);
  Click({257, 56});
  EXPECT_EQ(TakeEvents(), (std::vector<RaisedEvent>{{leaf, ItemEvent::RowFocused}, {leaf, ItemEvent::Activated}}));

  // The whole list goes away while Enter is being handled, so nothing is left to hold the focus.
  onEvent = [&](ItemId, ItemEvent, void*) { list.GetElement().RemoveFromParent(); };
  EXPECT_EQ(FocusAfter(host::kEnter), nullptr);
}

TEST_F(TreeTest, ThePageKeysScrollByAWindowAndStopWhereTheFocusCannotGoOn) {
  // Five lines further, the window shows nodes 9 to 13, and the focus goes to the last of them.
  EXPECT_EQ(NodeAfter(SCAN_PAGE_DOWN), 13);
  EXPECT_EQ(list.GetChildHost()->GetY(), -5 * 23);
  AddItems(list, 3);  // the list reaches beyond its last node
  EXPECT_EQ(NodeAfter(SCAN_PAGE_DOWN), 14);
  // Node 0 can no longer take the focus, so Page Up stops at node 5, and repeating it must not
  // lose the focus.
  App().AddFocusElement(nodes[0]->GetElement(), false);
  EXPECT_EQ(NodeAfter(SCAN_PAGE_UP), 5);
  EXPECT_EQ(NodeAfter(SCAN_PAGE_UP), 5);
}

}  // namespace
