// The favourites: the tree map page, the favourites tab, and what "MyFav" keeps of them.
#include "screens/favourites/favourites.h"

#include <set>

#include "forms/ifr/opcode_fields.h"
#include "forms/records/form_tables.h"
#include "forms/strings/hii_strings.h"
#include "screens/advanced/advanced_mode.h"
#include "screens/core/item_refresh.h"
#include "screens/core/show_page.h"
#include "screens/favourites/favourites_page.h"
#include "tests/host/support/fake_form_driver.h"
#include "tests/host/support/setup_fixture.h"
#include "tests/host/uefi/variables.h"

namespace {

using testing::Contains;
using testing::Not;

constexpr CHAR16 kEnter = u'\r';

class FavouritesTest : public SetupTest {
 protected:
  static CElement* FocusedElement() { return App().GetKeyListeners().front()->FindEntry(FocusEntry::Current); }
  static std::optional<uint8_t> DeletedFlag() {
    return host::StoredValue<uint8_t>(kFavouritesDeletedName, kFavouritesGuid);
  }
  static size_t Shown() { return FavouriteControls().size(); }
  static const CElement& Part(ItemKey key) { return *FindItemNode(FavouritesPageRoot(), key)->element; }
  static const ITEM_NODE& List() { return *FindItemNode(FavouritesPageRoot(), 0x980C); }
  void OpenMap() {
    Press(SCAN_F3);
    ASSERT_TRUE(FavouritesPageRoot());
    ASSERT_EQ(gScreens->pageOnScreen.get(), FavouritesPageRoot());
  }
};

// A favourite names its setting by the page and this pair, so no two settings of a page may share one.
TEST_F(FavouritesTest, EverySettingOfTheBoardHasAnIdentityOfItsOwnOnItsPage) {
  EnterSetup();
  size_t settings = 0;
  for (const PageRecord* page : Pages()) {
    if (FormsetOf(*page).guid != kBoardFormsetGuid) continue;
    std::set<std::pair<uint16_t, uint16_t>> seen;
    for (const ControlRecord* control : PageControls(*page)) {
      const ControlIdentity identity = ControlIdentity::Of(*control);
      EXPECT_TRUE(seen.insert({identity.scopeOpcodesBefore, identity.position}).second)
          << "page " << page->formId << ", " << identity.scopeOpcodesBefore << "/" << identity.position;
      ++settings;
    }
  }
  EXPECT_GT(settings, 100u);
}

TEST_F(FavouritesTest, EnterOnATreeItemAddsItOnceAndWritesTheFlagOnlyThen) {
  EnterSetup();
  OpenMap();
  EXPECT_TRUE(Shows(u"Setup Tree Map"));
  const size_t before = gFavourites->size();
  const std::u16string item = Focused();
  host::StoreVariable(kFavouritesDeletedName, kFavouritesGuid, {1}, kStoredBootVariable);
  Press(SCAN_DOWN);
  Press(kEnter);
  ASSERT_EQ(gFavourites->size(), before + 1);
  EXPECT_EQ(DeletedFlag(), 0);

  host::StoreVariable(kFavouritesDeletedName, kFavouritesGuid, {1}, kStoredBootVariable);
  Press(kEnter);
  EXPECT_EQ(gFavourites->size(), before + 1) << "it was one already";
  EXPECT_EQ(DeletedFlag(), 1);
}

TEST_F(FavouritesTest, TheHelpAreaTellsOfTheFocusedTreeItem) {
  EnterSetup();
  OpenMap();
  const CElement* help = FindItemNode(FavouritesPageRoot(), 0x981A)->element;
  EXPECT_EQ(Focused(), u"System Date");
  EXPECT_THAT(TextsIn(help), testing::ElementsAre(u"The date of the real-time clock."));
  Press(SCAN_DOWN);
  EXPECT_THAT(TextsIn(help), testing::ElementsAre(u"The time of the real-time clock."));
}

// The buttons under the tree turn its pages, as the keys do, although they hold the focus themselves.
TEST_F(FavouritesTest, ThePageButtonsTurnTheShownTreesPages) {
  EnterSetup();
  OpenMap();
  Click(ElementOf(u"Advanced"));
  Click(*FindItemNode(FavouritesPageRoot(), 0x9812)->element);  // expand all, so that it is longer than a page
  Click(ElementOf(u"Advanced"));                                // the focus goes back to the tree
  Press(SCAN_PAGE_DOWN);
  const std::u16string byKey = Focused();
  Press(SCAN_HOME);
  const std::u16string first = Focused();
  ASSERT_NE(byKey, first);

  Click(*FindItemNode(FavouritesPageRoot(), 0x9811)->element);
  EXPECT_EQ(Focused(), byKey);
  Click(*FindItemNode(FavouritesPageRoot(), 0x9810)->element);
  EXPECT_EQ(Focused(), first);
}

TEST_F(FavouritesTest, DeleteRemovesTheFocusedRowAndTheFocusGoesToTheRowBefore) {
  EnterSetup();
  OpenMap();
  const size_t before = Shown();
  ASSERT_GE(before, 2u);
  const ITEM_NODE* list = FindItemNode(FavouritesPageRoot(), 0x980C);
  RunInLoop([list] { FocusItem(list->FirstChild()); });
  Press(SCAN_END);
  Press(SCAN_UP);
  const CElement* above = FocusedElement();
  Press(SCAN_END);
  const std::u16string last = TextsIn(FocusedElement()).front();
  Press(SCAN_DELETE);
  EXPECT_EQ(Shown(), before - 1);
  EXPECT_EQ(FocusedElement(), above);
  EXPECT_THAT(TextsIn(list->element), Not(Contains(last)));
}

// The help area tells of the row that has the focus after a removal, not of the removed one or of a tree item.
TEST_F(FavouritesTest, AfterARemovalTheHelpAreaTellsOfTheRowThatHasTheFocus) {
  EnterSetup();
  OpenMap();
  const ITEM_NODE* list = FindItemNode(FavouritesPageRoot(), 0x980C);
  const CElement* help = FindItemNode(FavouritesPageRoot(), 0x981A)->element;
  ASSERT_GE(Shown(), 2u);
  const std::u16string treeHelp = TextsIn(help).front();
  RunInLoop([list] { FocusItem(list->FirstChild()); });
  Press(SCAN_DELETE);
  const auto focused = std::find_if(list->children.begin(), list->children.end(),
                                    [](const Ref<ITEM_NODE>& row) { return row->element == FocusedElement(); });
  ASSERT_NE(focused, list->children.end());
  const ControlRecord& control = *(*focused)->record->control;
  const PoolPtr<CHAR16> expected = GetHiiString(control.handle, GetHelpStringId(control.opcode));
  ASSERT_TRUE(expected);
  EXPECT_THAT(TextsIn(help), testing::ElementsAre(std::u16string(expected.get())));
  EXPECT_NE(TextsIn(help).front(), treeHelp);
}

// Each favourite row tells of its setting while it has the focus; once none is left, the help area tells how to use
// the page.
TEST_F(FavouritesTest, TheHelpAreaFollowsTheFocusThroughTheFavouriteRows) {
  EnterSetup();
  OpenMap();
  const CElement* help = &Part(0x981A);
  const auto helpOf = [](const ITEM_NODE& row) {
    const ControlRecord& control = *row.record->control;
    return std::u16string(GetHiiString(control.handle, GetHelpStringId(control.opcode)).get());
  };
  Click(*List().children[1]->element);
  EXPECT_THAT(TextsIn(help), testing::ElementsAre(helpOf(*List().children[1])));
  Press(SCAN_UP);
  EXPECT_THAT(TextsIn(help), testing::ElementsAre(helpOf(*List().children[0])));

  Click(ElementOf(u"Delete All"));
  ASSERT_EQ(Shown(), 0u);
  EXPECT_TRUE(TextsIn(help).front().starts_with(u"How to operate index maptree"));
}

// The page is built once; a language chosen after that reaches all of it the next time it opens.
TEST_F(FavouritesTest, ALanguageChosenAfterThePageWasBuiltReachesItsTreeRowsAndHelp) {
  EnterSetup();
  OpenMap();
  Press(SCAN_ESC);
  Click(*FindFrameItem(kLanguageButton)->element);
  Click(ElementOf(u"Deutsch"));
  ASSERT_STREQ(CurrentLanguage, "de-DE");
  OpenMap();
  const std::vector<std::u16string> texts = TextsIn(FavouritesPageRoot()->element);
  for (const char16_t* german : {u"Setup-Strukturansicht", u"Übertakten", u"Systemdatum", u"alle aufklappen",
                                 u"Tuning-Modus", u"Das Datum der Echtzeituhr.", u"Alle löschen"})
    EXPECT_THAT(texts, Contains(german));
  EXPECT_THAT(texts, Not(Contains(u"Setup Tree Map")));
}

TEST_F(FavouritesTest, DeleteAllThenRecoverDefaultBringsTheDefaultsBack) {
  EnterSetup();
  OpenMap();
  Click(ElementOf(u"Delete All"));
  EXPECT_EQ(Shown(), 0u);
  EXPECT_EQ(DeletedFlag(), 1);
  EXPECT_TRUE(gFavourites->data()) << "an empty list is still stored on a save";
  Click(ElementOf(u"Recover Default"));
  EXPECT_EQ(Shown(), 16u);
  EXPECT_EQ(DeletedFlag(), 0);
}

// The save stores the empty list, which leaves no variable; the flag then keeps the default ones from coming back.
TEST_F(FavouritesTest, DeleteAllSavedWithAResetLeavesNoneForTheNextEntry) {
  EnterSetup();
  OpenMap();
  Click(ElementOf(u"Delete All"));
  Press(SCAN_ESC);
  Press(SCAN_F10);
  Click(ElementOf(u"Ok"));
  EXPECT_TRUE(reset);
  EXPECT_FALSE(host::StoredVariable(kFavouritesName, kFavouritesGuid));
  EXPECT_EQ(DeletedFlag(), 1);
}

TEST_F(FavouritesTest, AfterDeleteAllTheNextEntryBuildsNoDefaults) {
  host::StoreVariable(kFavouritesDeletedName, kFavouritesGuid, {1}, kStoredBootVariable);
  EnterSetup();
  EXPECT_TRUE(gFavourites->empty());
  OpenTab(u"My Favorites");
  EXPECT_TRUE(FindPageBodyNode(gScreens->enginePage)->children.empty());
}

TEST_F(FavouritesTest, StoredFavouritesAreLoadedAndAKnownOneShowsOnTheTab) {
  const FAVORITE_RECORD missing{{7, 7}, 10009};
  host::StoreVariable(kFavouritesName, kFavouritesGuid, host::ToBytes(missing));
  EnterSetup();
  ASSERT_EQ(gFavourites->size(), 1u);
  EXPECT_EQ(Shown(), 0u) << "a favourite whose control is gone has no row";

  OpenMap();
  Press(SCAN_DOWN);
  Press(kEnter);
  EXPECT_EQ(gFavourites->size(), 2u) << "the missing one stays";
  Press(SCAN_ESC);
  EXPECT_EQ(gScreens->pageOnScreen.get(), gScreens->advancedFrame.get());
  OpenTab(u"My Favorites");
  EXPECT_EQ(FindPageBodyNode(gScreens->enginePage)->children.size(), 1u);
}

TEST_F(FavouritesTest, F4OnAFavouriteJumpsToItsSettingAndF3WorksOnlyInAdvancedMode) {
  EnterSetup();
  OpenMap();
  RunInLoop([] { FocusItem(FindItemNode(FavouritesPageRoot(), 0x980C)->FirstChild()); });
  Press(SCAN_F4);
  EXPECT_EQ(gScreens->pageOnScreen.get(), gScreens->advancedFrame.get());
  EXPECT_EQ(Focused(), u"Tuning Mode");

  Press(SCAN_ESC);
  ASSERT_TRUE(Shows(u"Quit without saving?"));
  Press(SCAN_F3);
  EXPECT_NE(gScreens->pageOnScreen.get(), FavouritesPageRoot());
}

TEST_F(FavouritesTest, ExpandAllOpensEveryBranchOfTheShownTreeAndCollapseAllClosesThem) {
  EnterSetup();
  OpenMap();
  Click(ElementOf(u"Advanced"));
  const auto shownTree = [] {
    for (const Ref<ITEM_NODE>& tree : FindItemNode(FavouritesPageRoot(), 0x9809)->children) {
      if (tree->element && tree->element->IsVisible()) return tree->Control()->GetChildHost()->GetHeight();
    }
    return 0;
  };
  const int32_t closed = shownTree();
  Click(*FindItemNode(FavouritesPageRoot(), 0x9812)->element);
  EXPECT_TRUE(Shows(u"collapse all"));
  EXPECT_GT(shownTree(), closed);
  Click(*FindItemNode(FavouritesPageRoot(), 0x9812)->element);
  EXPECT_TRUE(Shows(u"expand all"));
  EXPECT_EQ(shownTree(), closed);
}

// Whatever part of the tree was in view, it starts at its top after expanding or collapsing.
TEST_F(FavouritesTest, ExpandingOrCollapsingAllShowsTheTopOfTheTree) {
  Ifr forms = Ifr().Formset(kBoardFormsetGuid).Form(30000, Ifr::kFormsetTitle);
  host::StringTable strings{{Ifr::kFormsetTitle, u"Many"}};
  for (EFI_QUESTION_ID id = 1; id <= 40; ++id) {
    forms.Checkbox({.id = id, .store = 0, .prompt = static_cast<EFI_STRING_ID>(0x100 + id)}).End();
    strings[0x100 + id] = u"Setting " + std::u16string(1, static_cast<CHAR16>(u'A' + id % 26));
  }
  FakeFormDriver driver;
  driver.Publish(forms, strings);
  EnterSetup();
  OpenMap();
  Click(ElementOf(u"Many"));
  const CElement* items = FindItemNode(FavouritesPageRoot(), 0x9809)->children.back()->Control()->GetChildHost();
  for (const int click : {1, 2}) {
    Press(SCAN_END);
    ASSERT_LT(items->GetY(), 0) << "scrolled down before click " << click;
    Click(*FindItemNode(FavouritesPageRoot(), 0x9812)->element);
    EXPECT_EQ(items->GetY(), 0) << "after click " << click;
    Click(ElementOf(u"Many"));
  }
}

// The largest difference in any colour channel between two pixels.
int Contrast(gfx::Pixel a, gfx::Pixel b) {
  int most = 0;
  for (int shift = 0; shift < 24; shift += 8)
    most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return most;
}

// The box around what stands out clearly from the picture's top-left pixel, the face it is drawn on.
gfx::IntRect MarkOn(const gfx::Bitmap& picture) {
  constexpr int kClear = 0x60;
  gfx::IntRect mark;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      if (Contrast(picture.At(x, y), picture.At(0, 0)) >= kClear) mark = mark.Union(gfx::IntRect::At(x, y, 1, 1));
  return mark;
}

// The carets and the expand button under the tree show their icons in their middle, also on the face of the focus.
TEST_F(FavouritesTest, TheButtonsUnderTheTreeShowTheirIconsInTheirMiddleAlsoWithTheFocus) {
  EnterSetup();
  OpenMap();
  for (const ItemKey key : {0x9810, 0x9811, 0x9812}) {
    const CElement& button = Part(key);
    for (const bool focused : {false, true}) {
      if (focused) RunInLoop([key] { FocusItem(FindItemNode(FavouritesPageRoot(), key)); });
      ASSERT_EQ(focused, FocusedElement() == &button);
      const gfx::Bitmap face = CaptureScreen(button.GetBounds());
      const gfx::IntRect icon = MarkOn(face);
      ASSERT_FALSE(icon.IsEmpty()) << std::hex << key << (focused ? ", focused" : "");
      EXPECT_NEAR(icon.left + icon.right, face.Width(), 1) << std::hex << key << (focused ? ", focused" : "");
      EXPECT_NEAR(icon.top + icon.bottom, face.Height(), 1) << std::hex << key << (focused ? ", focused" : "");
    }
  }
}

// The mark that removes a row shows at its end while the pointer is on the row, clearly, and lit on the mark itself.
TEST_F(FavouritesTest, TheRemoveMarkStandsOutUnderThePointer) {
  EnterSetup();
  OpenMap();
  const CElement& row = *List().FirstChild()->element;
  const gfx::IntRect bounds = row.GetBounds();
  const gfx::IntRect end{bounds.right - 23, bounds.top, bounds.right, bounds.bottom};
  EXPECT_TRUE(MarkOn(CaptureScreen(end)).IsEmpty()) << "no mark without the pointer";
  for (const ScreenPoint point : {CentreOf(row), ScreenPoint{bounds.right - 10, (bounds.top + bounds.bottom) / 2}}) {
    MoveTo(point);
    const gfx::IntRect mark = MarkOn(CaptureScreen(end));
    EXPECT_GE(mark.Width(), 6) << "at " << point.x;
    EXPECT_GE(mark.Height(), 2) << "at " << point.x;
  }
}

// At either end of the list and a row or a page at a time, every row in the window is whole: a cut one is hidden.
TEST_F(FavouritesTest, TheScrolledListShowsOnlyWholeRows) {
  EnterSetup();
  OpenMap();
  Click(ElementOf(u"Recover Default"));
  const ITEM_NODE& list = List();
  ASSERT_GT(list.children.size(), 12u) << "more than fit";
  RunInLoop([&list] { FocusItem(list.FirstChild()); });
  const gfx::IntRect window = list.element->GetBounds();
  for (const host::Key key : {SCAN_END, SCAN_UP, SCAN_PAGE_UP, SCAN_PAGE_DOWN, SCAN_HOME}) {
    Press(key);
    int whole = 0;
    for (const Ref<ITEM_NODE>& row : list.children) {
      const gfx::IntRect bounds = row->element->GetBounds();
      if (!row->element->IsVisible() || bounds.Intersection(window).IsEmpty()) continue;  // or its setting is hidden
      EXPECT_TRUE(window.Contains(bounds))
          << "after key " << key.scanCode << ": " << bounds.top << " in " << window.top;
      ++whole;
    }
    EXPECT_EQ(whole, 12) << "after key " << key.scanCode;
  }
}

}  // namespace
