/*
 * Builds small item trees from constant tables and checks how they turn into widgets and stay in
 * step with them. BuildScreen makes the nodes and applies the styles, CreateItemWidgets gives them
 * widgets, and SyncItemWidgets then brings over what is marked dirty. The later tests take nodes
 * or the whole tree away and check through weak references that the widgets go too.
 */
#include "gui/controls/display/label.h"
#include "gui/display/screen_metrics.h"
#include "lib/text.h"
#include "screens/core/item_sync.h"
#include "screens/core/screen_state.h"
#include "screens/core/style_table.h"
#include "screens/core/styles.h"
#include "screens/core/widgets.h"
#include "tests/host/support/gui_fixture.h"
#include "tests/host/support/key_check.h"

namespace {

enum Key : ItemKey { kPage = 1, kBox, kInner, kReading, kButton };

int gReads = 0;

// Each read gives the next number, so the label's text tells how often the item was read.
ItemData ReadCounter(const ITEM_RECORD&) { return ValueData(uint8_t(++gReads)); }

constexpr ITEM_TABLE_ENTRY kItems[] = {
    {kPage, 0, ItemType::Page},         {kBox, kPage, ItemType::Group},
    {kInner, kBox, ItemType::Label},    {kReading, kPage, ItemType::Label, 0, {.text = ReadCounter}, ValueKind::UInt8},
    {kButton, kPage, ItemType::Button},
};

const STYLE_ENTRY kStyles[] = {
    {kPage, {}, {{Attr::Width, kDesignWidth}, {Attr::Height, kDesignHeight}}},
    {kButton, style::kButton, {{Attr::X, 512}, {Attr::Y, 384}, {Attr::Width, 256}}},
};

class ItemTreeTest : public GuiTest {
 protected:
  ItemTreeTest() { OpenGui(); }

  void Show() {
    CreateItemWidgets(*root);
    SyncItemWidgets(root.get());
  }
  ITEM_NODE* Node(ItemKey key) const { return FindItemNode(root.get(), key); }
  std::u16string_view TextOf(ItemKey key) const {
    return static_cast<CLabel*>(Node(key)->Control())->GetTextWidget().GetText();
  }

  // Initialised before the constructor's body opens the GUI, so this step makes nodes only; their
  // widgets wait for Show.
  Ref<ITEM_NODE> root = BuildScreen(kItems, kStyles);
};

TEST_F(ItemTreeTest, TwoItemsOfOneKeyAreFoundUnlessAListRepeatsThem) {
  constexpr ItemKey kRow = 6, kRowPart = 7;
  constexpr ITEM_TABLE_ENTRY kRowItems[] = {{kRow, 0, ItemType::Group}, {kRowPart, kRow, ItemType::Label}};
  EXPECT_THAT(ItemsSharingAKey(*root), testing::IsEmpty());
  // Three copies appended to one parent count as a list, so their equal keys are not reported.
  for (int row = 0; row < 3; ++row) ASSERT_NE(AppendItemNode(*Node(kBox), BuildItemTree(kRowItems)), nullptr);
  EXPECT_THAT(ItemsSharingAKey(*root), testing::IsEmpty());

  // A second item of a key elsewhere in its table, or in a part that is added, as a dialog's body to its frame
  constexpr ITEM_TABLE_ENTRY kTwice[] = {{kPage, 0, ItemType::Page},
                                         {kBox, kPage, ItemType::Group},
                                         {kInner, kBox, ItemType::Label},
                                         {kInner, kPage, ItemType::Label}};
  // kInner is 3. It lies at depth 2 inside the box and at depth 1 directly under the page, which
  // is depth 0.
  EXPECT_THAT(ItemsSharingAKey(*BuildItemTree(kTwice)), testing::ElementsAre("0x3 at depth 2 and 1"));
  constexpr ITEM_TABLE_ENTRY kSideBySide[] = {
      {kPage, 0, ItemType::Page}, {kInner, kPage, ItemType::Label}, {kInner, kPage, ItemType::Label}};
  EXPECT_THAT(ItemsSharingAKey(*BuildItemTree(kSideBySide)), testing::ElementsAre("0x3 at depth 1 and 1"));
  AppendItemNode(*root, BuildItemTree(kRowItems));
  // The copies in the box are at depths 2 and 3, the one added to the page at 1 and 2, so both of
  // its keys now clash.
  EXPECT_THAT(ItemsSharingAKey(*root), testing::ElementsAre("0x6 at depth 2 and 1", "0x7 at depth 3 and 2"));
}

TEST_F(ItemTreeTest, AnEntryThatIsLeftOutTakesItsChildrenWithIt) {
  const ItemKey leftOut[] = {kBox};
  root = BuildItemTree(RemoveItemTableEntries(kItems, leftOut));
  EXPECT_EQ(Node(kInner), nullptr);
  ASSERT_EQ(root->children.size(), 2u);
  EXPECT_EQ(root->FirstChild(), Node(kReading));
}

TEST_F(ItemTreeTest, StylesAreScaledAndOwnAttributesWin) {
  gScreenWidth = 1920, gScreenHeight = 1080;
  // The screen size is set first and the tree built anew, as styles are scaled for the size in
  // force. 512 becomes 960 across and 384 becomes 540 down; the width of 256 becomes 480.
  root = BuildScreen(kItems, kStyles);
  Show();
  const CElement& button = *Node(kButton)->element;
  EXPECT_EQ(button.GetBounds(), (gfx::IntRect{960, 540, 960 + 480, 540 + 49}));
}

TEST_F(ItemTreeTest, ASyncReadsOnlyWhatIsMarked) {
  Show();
  EXPECT_EQ(TextOf(kReading), u"1");
  // State is too low a level to read the value again, so the counter stays at 1 while the new
  // label of kInner is brought over.
  Node(kReading)->Raise(DirtyLevel::State);
  SetItemLabel(Node(kInner), DuplicateString(u"new"));
  SyncItemWidgets(root.get());
  EXPECT_EQ(TextOf(kReading), u"1");
  EXPECT_EQ(TextOf(kInner), u"new");

  const WeakRef<CElement> oldWidget = Node(kReading)->element;
  // A rebuild replaces the widgets below the root: the old one dies, the value is read a second
  // time, and the label survives because the node holds it.
  root->Raise(DirtyLevel::Rebuild);
  SyncItemWidgets(root.get());
  EXPECT_FALSE(oldWidget);
  EXPECT_EQ(TextOf(kReading), u"2");
  EXPECT_EQ(TextOf(kInner), u"new");
}

TEST_F(ItemTreeTest, PollingResumesWhenAnOpenPickerIsDestroyed) {
  static constexpr ITEM_TABLE_ENTRY kPickerPage[] = {{kPage, 0, ItemType::Page}, {kInner, kPage, ItemType::TimePicker}};
  root = BuildScreen(kPickerPage, kStyles);
  Show();
  ASSERT_TRUE(Node(kInner)->Control()->OnKey(ACTION_ENTER));
  // Set by hand, so that the check below depends on the picker's destruction alone.
  gScreens->polling = false;
  root = nullptr;
  EXPECT_TRUE(gScreens->polling);
}

TEST_F(ItemTreeTest, ARemovedItemLeavesTheScreenEvenWhileSomebodyHoldsIt) {
  Show();
  // Holds the node and a control inside it, as an event handler still running might. Removal must
  // still drop the widget and clear the control's id.
  const Ref box(Node(kBox));
  const Ref innerWidget(Node(kInner)->Control());
  RemoveItemNode(*root, *box);
  EXPECT_FALSE(box->element);
  EXPECT_EQ(innerWidget->GetId(), kNoItem);

  // The page's widget must die with the root although the removed box is still held, so nothing in
  // that box may keep the page alive.
  const WeakRef<CElement> page = root->element;
  root = nullptr;
  EXPECT_FALSE(page);
}

}  // namespace
