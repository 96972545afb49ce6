// Advanced mode's frame, tabs, rows and navigation, on the board's own forms.
#include "screens/advanced/advanced_mode.h"

#include "forms/records/form_tables.h"
#include "gui/app/screen_calls.h"
#include "gui/controls/containers/page_container.h"
#include "platform/protocol.h"
#include "screens/core/item_refresh.h"
#include "screens/engine_pages/engine_rows.h"
#include "screens/engine_pages/page_lookup.h"
#include "screens/favourites/favourites.h"
#include "screens/front/front_page.h"
#include "tests/host/support/fake_form_driver.h"
#include "tests/host/support/setup_fixture.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

constexpr CHAR16 kEnter = u'\r';
constexpr CHAR16 kTabKey = u'\t';

class AdvancedModeTest : public SetupTest {
 protected:
  static CElement& Part(FrameKey key) { return *FindFrameItem(key)->element; }
  static auto LitTab() { return TextsIn(Part(kTabStrip).GetHighlight()); }
  static auto Help() { return TextsIn(&Part(kHelpLine)); }
  static ITEM_NODE& Body() { return *FindPageBodyNode(gScreens->enginePage); }
  static CElement* FocusedElement() { return App().GetKeyListeners().front()->FindEntry(FocusEntry::Current); }

  static bool Holds(const CElement& outer, const CElement& inner) {
    return outer.GetBounds().Intersection(inner.GetBounds()) == inner.GetBounds();
  }

  // Down stops at every row that can be used, and brings it into view. No row's parts wrap to a second line.
  void CheckRowsOfPage() {
    Press(SCAN_HOME);
    for (const Ref<ITEM_NODE>& row : Body().children) {
      if (!row->element->IsVisible()) continue;
      SCOPED_TRACE(testing::PrintToString(TextsIn(row->element)));
      for (const Ref<ITEM_NODE>& part : row->children) {
        EXPECT_EQ(part->element->GetY(), row->FirstChild()->element->GetY());
        EXPECT_TRUE(part->element->GetBounds().IsEmpty() || Holds(*row->element, *part->element));
      }
      if (row->key == kTextRow || row->record->state != ControlState::Normal) continue;
      ASSERT_TRUE(FocusedElement()->IsInside(*row->element));
      EXPECT_TRUE(Holds(Part(kPageArea), *row->element));
      Press(SCAN_DOWN);
    }
  }

  // Another driver's formset, with a row for each prompt.
  static Ifr OtherForms(std::initializer_list<EFI_STRING_ID> prompts) {
    Ifr forms = Ifr().Formset().Form(1);
    for (const EFI_STRING_ID prompt : prompts) forms.Checkbox({.id = prompt, .store = 0, .prompt = prompt}).End();
    return forms.NoSubmitIf().False().End();
  }

  void PublishOtherForms() {
    other.Publish(OtherForms({4, 5}), {{Ifr::kFormsetTitle, u"Other"}, {4, u"One"}, {5, u"Two"}, {6, u"Three"}});
  }

  FakeFormDriver other;
};

TEST_F(AdvancedModeTest, OpensOnMainWithEightTabsAndTheFirstRowsHelp) {
  EnterSetup();
  EXPECT_THAT(TextsIn(&Part(kTabStrip)),
              ElementsAre(u"My Favorites", u"Main", u"Tuning", u"Advanced", u"Monitor", u"Boot", u"Tools", u"Exit"));
  EXPECT_THAT(LitTab(), ElementsAre(u"Main"));
  EXPECT_EQ(Focused(), u"System Language");
  EXPECT_THAT(Help(), ElementsAre(u"The language of setup and of the firmware's messages."));
  EXPECT_THAT(TextsIn(&Part(kFrameClock)), Contains(u"03/15/2024"));
  EXPECT_FALSE(Shows(u":--:"));
  EXPECT_FALSE(FindItemNode(&Body(), kBackRow));
}

TEST_F(AdvancedModeTest, RowsLookAsDesigned) {
  AddBootOption(1, "linux");
  EnterSetup();
  OpenTab(u"Boot");
  EXPECT_TRUE(MatchesReference(CaptureScreen(Part(kPageArea).GetBounds()), "boot-tab"));
  EXPECT_TRUE(MatchesFullRepaint());
}

TEST_F(AdvancedModeTest, TheKeysReachEveryRowOfEveryPage) {
  AddBootOption(1, "linux");
  EnterSetup();
  int shown = 0;
  for (const PageRecord* page : Pages()) {
    if (!IsShowablePage(*page)) continue;
    SCOPED_TRACE(page->formId);
    RunInLoop([page] { ShowEnginePage(page->pageId); });
    ASSERT_EQ(gScreens->enginePage->record->page, page);
    CheckRowsOfPage();
    ++shown;
  }
  EXPECT_GT(shown, 20);
}

// Above the first row that is shown whole and below the last, the page is bare: no sliver of a cut row.
TEST_F(AdvancedModeTest, APageShowsItsRowsWholeAtBothEndsOfItsScroll) {
  EnterSetup();
  for (const char16_t* tab : {u"Tuning", u"Boot", u"My Favorites"}) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(tab)));
    OpenTab(tab);
    for (const host::Key end : {SCAN_HOME, SCAN_END}) {
      Press(end);
      RunFor(1s);
      const gfx::IntRect window = Body().element->GetBounds();
      int32_t firstTop = window.bottom, lastBottom = window.top;
      for (const Ref<ITEM_NODE>& row : Body().children) {
        const gfx::IntRect bounds = row->element->GetBounds();
        if (!row->element->IsVisible() || bounds.top < window.top || bounds.bottom > window.bottom) continue;
        firstTop = std::min(firstTop, bounds.top);
        lastBottom = std::max(lastBottom, bounds.bottom);
      }
      ASSERT_LT(firstTop, lastBottom);
      const gfx::Bitmap screen = CaptureScreen();
      const gfx::Pixel bare = screen.At(window.left, window.bottom - 1);
      const auto isBare = [&](int32_t top, int32_t bottom) {
        const int32_t right = window.right - theme::thumb::kInset;  // left of the scroll thumb
        return top >= bottom || InkBounds(Crop(screen, {window.left, top, right, bottom}), bare).IsEmpty();
      };
      EXPECT_TRUE(isBare(window.top, firstTop));
      EXPECT_TRUE(isBare(lastBottom, window.bottom));
    }
  }
}

TEST_F(AdvancedModeTest, GoingBackReturnsToTheLinkAndATabToItsLastPage) {
  EnterSetup();
  OpenTab(u"Advanced");
  OpenRow(u"USB Configuration");
  EXPECT_EQ(Focused(), u"Advanced\\USB Configuration");
  const auto backHelp = ElementsAre(u"Goes back to the page above. Esc does the same.");
  EXPECT_THAT(Help(), backHelp);
  Press(SCAN_DOWN);
  EXPECT_THAT(Help(), Not(backHelp));
  Press(SCAN_UP);
  EXPECT_THAT(Help(), backHelp);
  Press(SCAN_RIGHT);
  Press(SCAN_LEFT);
  EXPECT_EQ(PageTitle(), u"USB Configuration");

  Press(kEnter);
  EXPECT_EQ(Focused(), u"USB Configuration");
  EXPECT_FALSE(Shows(u"Legacy USB Support"));
  Press(kEnter);
  Press(SCAN_ESC);
  EXPECT_EQ(PageTitle(), u"Advanced");

  Press(SCAN_ESC);
  EXPECT_TRUE(Shows(u"Quit without saving?"));
  Press(SCAN_ESC);
  EXPECT_EQ(Focused(), u"USB Configuration");
}

TEST_F(AdvancedModeTest, AnEmptyPageLeavesTheFocusOnItsTab) {
  EnterSetup();
  gFavourites->Clear();  // the favourites tab is empty without them
  Press(SCAN_LEFT);
  EXPECT_EQ(Focused(), u"My Favorites");
  EXPECT_THAT(Help(), IsEmpty());
  Press(SCAN_LEFT);
  EXPECT_EQ(PageTitle(), u"Exit");
}

TEST_F(AdvancedModeTest, TabsSlideUnlessThatIsOffAndAKeyMeanwhileGoesOn) {
  EnterSetup();
  const auto pressAndLook = [this](host::Key key) {
    keyboard.Press(key);
    RunFor(100ms);
    return !gPageSlideDone;
  };
  EXPECT_TRUE(pressAndLook(SCAN_LEFT));
  EXPECT_TRUE(pressAndLook(SCAN_LEFT));
  Press(SCAN_LEFT);
  EXPECT_EQ(PageTitle(), u"Tools");
  EXPECT_TRUE(FocusedElement()->IsInside(*Body().element));
  EXPECT_TRUE(MatchesFullRepaint());

  Press(SCAN_LEFT);
  OpenRow(u"Page Animation");
  Press(SCAN_DOWN);
  Press(kEnter);
  EXPECT_FALSE(pressAndLook(SCAN_RIGHT));
  EXPECT_EQ(PageTitle(), u"Tools");
}

TEST_F(AdvancedModeTest, ADateKeepsItsHelpWhileItsEditorIsOpen) {
  EnterSetup();
  FocusRow(u"System Date");
  const auto help = Help();
  ASSERT_THAT(help, Not(IsEmpty()));
  Press(kEnter);
  for (const auto key : {SCAN_RIGHT, SCAN_RIGHT, SCAN_UP}) {
    Press(key);
    EXPECT_EQ(Help(), help);
  }
  Press(SCAN_ESC);
  EXPECT_EQ(Focused(), u"System Date");
  EXPECT_EQ(Help(), help);
}

// Where Advanced has its link to Network Stack, Tuning has the one to Memory Timings.
TEST_F(AdvancedModeTest, AClickDuringASlideActsOnThePageThatComes) {
  EnterSetup();
  OpenTab(u"Advanced");
  MoveTo(CentreOf(ElementOf(u"Network Stack")));
  keyboard.Press(SCAN_LEFT);
  RunFor(100ms);
  ASSERT_FALSE(gPageSlideDone);
  pointer.Hold();
  pointer.Release();
  Settle();
  EXPECT_THAT(LitTab(), ElementsAre(u"Tuning"));
  EXPECT_EQ(PageTitle(), u"Memory Timings");
}

TEST_F(AdvancedModeTest, TheTabKeyGoesRoundPageAndBars) {
  EnterSetup();
  OpenTab(u"Tuning");
  Press(SCAN_LEFT);
  FocusRow(u"Security");
  Press(kTabKey);
  EXPECT_EQ(FocusedElement(), &Part(kFrameClock));
  for (const FrameKey key : {kLanguageButton, kFavouritesButton, kFanControlButton, kHotKeysButton, kSearchButton}) {
    Press(SCAN_RIGHT);
    EXPECT_EQ(FocusedElement(), &Part(key));
  }
  Press(kTabKey);
  for (const FrameKey key : {kLastModifiedButton, kSimpleModeButton, kFaqButton}) {
    EXPECT_EQ(FocusedElement(), &Part(key));
    Press(SCAN_RIGHT);
  }
  Press(kTabKey);
  EXPECT_EQ(Focused(), u"Security");

  Press(kTabKey);
  Press(SCAN_END);
  EXPECT_FALSE(FocusedElement()->IsInside(*FindEnginePageNodeByKey(10009)->element)) << "that page is hidden";
}

TEST_F(AdvancedModeTest, ThePointerReachesTabsLinksPickersAndTheFaqNote) {
  EnterSetup();
  Click(ElementOf(u"Advanced"));
  Click(ElementOf(u"Power Management"));
  EXPECT_EQ(PageTitle(), u"Power Management");
  Click(ElementOf(u"Advanced\\Power Management"));
  EXPECT_EQ(PageTitle(), u"Advanced");

  Click(ElementOf(u"Main"));
  EXPECT_THAT(LitTab(), ElementsAre(u"Main"));
  Click(*FindItemNode(FindRow(u"System Date"), kDateValue)->element);
  EXPECT_TRUE(Shows(u"2024"));

  const auto note = Contains(u"Search for more answers in the FAQ page.");
  MoveTo(CentreOf(Part(kFaqButton)));
  EXPECT_THAT(TextsIn(&Content()), note);
  MoveTo({500, 20});
  EXPECT_THAT(TextsIn(&Content()), testing::Not(note));
}

TEST_F(AdvancedModeTest, ATabUnderThePointerLosesItsMarkToTheNextOne) {
  EnterSetup();
  const gfx::IntRect tab = ElementOf(u"Tuning").GetBounds();
  MoveTo({tab.right - 1, tab.top + 2});
  const gfx::Bitmap unmarked = CaptureScreen(tab);
  OpenTab(u"Tuning");
  MoveTo({500, 20});
  MoveTo({tab.right - 1, tab.top + 2});
  EXPECT_FALSE(SamePixels(CaptureScreen(tab), unmarked));
  OpenTab(u"Advanced");
  EXPECT_TRUE(SamePixels(CaptureScreen(tab), unmarked));
}

TEST_F(AdvancedModeTest, ARequestedRowIsFocusedInViewAndLightsItsTab) {
  AddBootOption(1, "linux");
  EnterSetup();
  const PageRecord& boot = *FindPageByKey(10015);
  const auto controls = PageControls(boot);
  const auto link = std::find_if(controls.begin(), controls.end(), [](const ControlRecord* each) {
    return each->targetPageId == FindPageByKey(10083)->pageId;
  });
  gRequestedRow = {boot.pageId, ControlIdentity::Of(**link)};
  RunInLoop([&] { ShowEnginePage(boot.pageId); });
  EXPECT_EQ(Focused(), u"Secure Boot");
  EXPECT_TRUE(Holds(Part(kPageArea), *FocusedElement()));
  EXPECT_THAT(LitTab(), ElementsAre(u"Boot"));
}

TEST_F(AdvancedModeTest, SearchResultsLeadBackToTheFavouritesTab) {
  EnterSetup();
  gSearchTrail.active = true;
  RunInLoop([] { ShowEnginePage(FindPageByKey(10036)->pageId); });
  RunInLoop([] { ShowEnginePage(FindPageByKey(10037)->pageId); });
  EXPECT_THAT(LitTab(), ElementsAre(u"My Favorites"));
  Press(SCAN_ESC);
  EXPECT_EQ(PageTitle(), u"Driver Health");
  Press(SCAN_ESC);
  EXPECT_EQ(PageTitle(), u"My Favorites");
}

TEST_F(AdvancedModeTest, ADriversBackRequestGoesUpAndThenAsks) {
  EnterSetup();
  OpenRow(u"Security");
  RunInLoop([] { EXPECT_EQ(NavigateBack(), EFI_UNSUPPORTED); });
  EXPECT_EQ(PageTitle(), u"Main");
  RunInLoop([] { EXPECT_EQ(NavigateBack(), EFI_SUCCESS); });
  EXPECT_TRUE(Shows(u"Quit without saving?"));
}

TEST_F(AdvancedModeTest, AnotherDriversPageComesChangesAndGoesWhileItIsShown) {
  EnterSetup();
  OpenTab(u"Advanced");
  RunInLoop([this] { PublishOtherForms(); });
  RunFor(100ms);
  OpenRow(u"Other");
  EXPECT_TRUE(Shows(u"Advanced\\Other"));
  EXPECT_EQ(Body().children.size(), 3u) << "a check has no row";
  FocusRow(u"Two");

  RunInLoop([this] { other.ReplaceForms(OtherForms({4, 5, 6})); });
  RunFor(100ms);
  EXPECT_TRUE(Shows(u"Three"));
  EXPECT_EQ(Focused(), u"Two");

  RunInLoop([this] {
    auto* database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
    database->RemovePackageList(database, other.Handle());
  });
  RunFor(100ms);
  EXPECT_EQ(PageTitle(), u"Advanced");
  EXPECT_FALSE(Shows(u"Other"));
  EXPECT_EQ(Focused(), u"CPU Configuration");
}

TEST_F(AdvancedModeTest, AFormsetThatWasThereAtEntryIsNoTabAndLeadsBackToItsList) {
  PublishOtherForms();
  EnterSetup();
  EXPECT_EQ(TextsIn(&Part(kTabStrip)).size(), 8u);
  OpenTab(u"Advanced");
  OpenRow(u"Other");
  Press(SCAN_ESC);
  EXPECT_EQ(Focused(), u"Other");
}

TEST_F(AdvancedModeTest, AnotherDriversNewFormsLeaveTheFocusWhereItIs) {
  PublishOtherForms();
  EnterSetup();
  OpenTab(u"Advanced");
  Press(kTabKey);
  RunInLoop([this] { other.ReplaceForms(OtherForms({4})); });
  RunFor(100ms);
  EXPECT_EQ(FocusedElement(), &Part(kFrameClock));

  Click(ElementOf(u"Tuning"));
  Click(ElementOf(u"Advanced"));
  FocusRow(u"USB Configuration");
  FakeFormDriver third;
  RunInLoop([&] { third.Publish(OtherForms({4}), {{Ifr::kFormsetTitle, u"Third"}, {4, u"One"}}); });
  RunFor(100ms);
  EXPECT_TRUE(Shows(u"Third"));
  EXPECT_EQ(Focused(), u"USB Configuration") << "although the rows were made anew";
}

TEST_F(AdvancedModeTest, LoadingPreviousValuesReturnsThroughTheLitTabAndShowsThem) {
  EnterSetup();
  ASSERT_EQ(gScreens->advancedFocus, FindFrameItem(kTabStrip)->children[1]->record.get());

  // A favourite or a search result opens a page under another tab.
  RunInLoop([] { ShowEnginePage(FindPageByKey(10015)->pageId); });
  const auto before = TextsIn(FindRow(u"Page Animation")->element);
  OpenRow(u"Page Animation");
  Press(SCAN_DOWN);
  Press(kEnter);
  ASSERT_NE(TextsIn(FindRow(u"Page Animation")->element), before);
  Press(SCAN_F2);
  Press(kEnter);
  EXPECT_EQ(Focused(), u"Page Animation");
  EXPECT_EQ(TextsIn(FindRow(u"Page Animation")->element), before);
}

TEST_F(AdvancedModeTest, ComingBackFromTheFrontPageKeepsWhatTheEntryBuilt) {
  EnterSetup();
  OpenRow(u"Security");
  OpenTab(u"Tools");
  const WeakRef<ITEM_NODE> tools = gScreens->enginePage;
  gFavourites->Clear();
  OpenRow(u"Front Page");
  Press(kEnter);
  ASSERT_EQ(gScreens->pageOnScreen, FrontPageRoot());

  RunInLoop(StartGraphicalSetup);
  EXPECT_EQ(PageTitle(), u"Main");
  EXPECT_THAT(LitTab(), ElementsAre(u"Main"));
  EXPECT_TRUE(FocusedElement()->IsInside(*Body().element));
  EXPECT_TRUE(tools);
  EXPECT_TRUE(gFavourites->empty());
  EXPECT_TRUE(MatchesFullRepaint());
}

TEST_F(AdvancedModeTest, EscAsksToQuitWhenThePageAboveCannotBeShown) {
  EnterSetup();
  OpenRow(u"Security");
  FindPageByKey(kStartPageKey)->handle = nullptr;
  Press(SCAN_ESC);
  EXPECT_TRUE(Shows(u"Quit without saving?"));
}

TEST_F(AdvancedModeTest, DefaultFavouritesAreCollectedUnlessSomeAreStored) {
  EnterSetup();
  EXPECT_EQ(gFavourites->size(), 16u);
  gFavourites->Clear();
  host::StoreVariable(kFavouritesName, kFavouritesGuid, {1, 2, 3, 4, 5, 6});
  BuildDefaultFavorites();
  EXPECT_TRUE(gFavourites->empty());
  BuildDefaultFavorites(true);
  EXPECT_EQ(gFavourites->size(), 16u);
}

TEST_F(AdvancedModeTest, WithoutAnyFormsTheFrontPageIsShown) {
  auto* database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
  EFI_HII_HANDLE board = nullptr;
  UINTN size = sizeof board;
  ASSERT_EQ(database->ListPackageLists(database, EFI_HII_PACKAGE_FORMS, nullptr, &size, &board), EFI_SUCCESS);
  database->RemovePackageList(database, board);
  EnterSetup();
  ASSERT_TRUE(FrontPageRoot());
  EXPECT_EQ(gScreens->pageOnScreen, FrontPageRoot());
}

}  // namespace
