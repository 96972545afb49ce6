// Finding settings by their English prompt, and changing them among the results.
#include "screens/search/search.h"

#include "base/state.h"
#include "engine/passwords/passwords.h"
#include "forms/records/form_tables.h"
#include "forms/strings/hii_strings.h"
#include "forms/variables/variable_cache.h"
#include "screens/core/item_keys.h"
#include "screens/engine_pages/page_lookup.h"
#include "screens/simple/simple_mode.h"
#include "tests/host/support/ifr_builder.h"
#include "tests/host/support/setup_fixture.h"
#include "tests/host/uefi/hii.h"

namespace {

// The search dialog, while it is the page on screen.
ITEM_NODE* SearchDialog() {
  // Null whenever any other page is on screen, so tests use it both to reach the dialog and to
  // check that it has closed.
  ITEM_NODE* shown = gScreens->pageOnScreen.get();
  return shown && shown->key == item_keys::kSearch.first ? shown : nullptr;
}

using testing::Contains;
using testing::Not;

constexpr CHAR16 kEnter = u'\r';
constexpr CHAR16 kBackspace = u'\b';

class SearchTest : public SetupTest {
 protected:
  // Resolves each result to its control and reads the prompt in en-US whatever language setup
  // shows. A record with no control is skipped, while a control without an English prompt still
  // adds an empty string.
  static std::vector<std::u16string> Prompts(const Vector<FAVORITE_RECORD>& results) {
    std::vector<std::u16string> prompts;
    for (const FAVORITE_RECORD& result : results) {
      const ControlRecord* control = FindFavouriteControl(result);
      if (!control) continue;
      const PoolPtr<CHAR16> prompt = GetHiiString(control->handle, control->prompt, u"en-US");
      prompts.emplace_back(prompt ? prompt.get() : u"");
    }
    return prompts;
  }

  void Search(std::u16string_view query) {
    // A test may search several times in one dialog, so the box can still hold the last query.
    // Forty backspaces empty it as long as that query is no longer than forty characters.
    for (int i = 0; i < 40; ++i) Press(kBackspace);
    Type(query);
    Press(kEnter);
  }
};

TEST_F(SearchTest, QueriesNeedTwoCharactersUnlessTheyAreOneDigit) {
  const struct {
    const CHAR16* query;
    bool enough;
  } cases[] = {{u"", false}, {u"a", false}, {u" ", false}, {u"2", true}, {u"ab", true}, {u"a ", true}};
  for (const auto& each : cases)
    EXPECT_EQ(IsSearchQueryLongEnough(each.query), each.enough) << testing::PrintToString(std::u16string(each.query));
}

TEST_F(SearchTest, MatchingIgnoresTheCaseOfLettersAndSpansWords) {
  EnterSetup();
  EXPECT_THAT(Prompts(FindSearchMatches(u"fAST bOOT")), Contains(u"Fast Boot"));
  // The end of "Fast", the space and the start of "Boot": a match may begin and end inside a word.
  EXPECT_THAT(Prompts(FindSearchMatches(u"t Bo")), Contains(u"Fast Boot"));
  EXPECT_TRUE(FindSearchMatches(u"zzz").empty());
  // A condition on another setting leaves a control among the results, greyed or hidden as on its page.
  EXPECT_THAT(Prompts(FindSearchMatches(u"two threads")), Contains(u"Two Threads per Core"));
  EXPECT_THAT(Prompts(FindSearchMatches(u"power loss")), Contains(u"Boot After Power Loss"));
  // Links, subtitles and texts are never results, nor are the controls that stand for a list.
  for (const FAVORITE_RECORD& result : FindSearchMatches(u"e")) {
    const ControlRecord* control = FindFavouriteControl(result);
    ASSERT_TRUE(control);
    EXPECT_THAT(control->type, testing::AnyOf(ControlType::OneOf, ControlType::Checkbox, ControlType::Switch,
                                              ControlType::Numeric, ControlType::String));
  }
}

TEST_F(SearchTest, SkippedPagesAndOtherFormsetsAreNeverSearched) {
  EnterSetup();
  for (const FAVORITE_RECORD& result : FindSearchMatches(u"e")) {
    EXPECT_NE(result.pageKey, 10005);
    EXPECT_NE(result.pageKey, 10075);
    const PageRecord* page = FindPageByKey(result.pageKey);
    ASSERT_TRUE(page);
    // A result carries only its page's key, so the formset is found through the page record.
    EXPECT_EQ(FormsetOf(*page).guid, kBoardFormsetGuid);
  }
}

// The English prompt is searched in any language of setup; one that has no English text, in the language shown.
TEST_F(SearchTest, APromptWithoutEnglishIsSearchedInTheLanguageOfSetup) {
  // Both checkboxes sit in a formset with the board's GUID, since results come from that formset
  // alone. Prompt 4 has a text in all three languages; prompt 5 has none in en-US, so the second
  // checkbox is the one that falls back to the language shown.
  const Ifr forms = Ifr()
                        .Formset(kBoardFormsetGuid)
                        .Form(30000, Ifr::kFormsetTitle)
                        .Checkbox({.id = 1, .store = 0, .prompt = 4})
                        .End()
                        .Checkbox({.id = 2, .store = 0, .prompt = 5})
                        .End();
  host::PackageList(kTestFormsetGuid)
      .Forms(forms.Opcodes())
      .Strings("en-US", {{1, u"English"}, {Ifr::kFormsetTitle, u"More"}, {4, u"Pump Speed"}})
      .Strings("fr-FR", {{1, u"Fran\u00e7ais"}, {4, u"Vitesse de pompe"}, {5, u"Pompe r\u00e9serve"}})
      .Strings("de-DE", {{1, u"Deutsch"}, {4, u"Pumpendrehzahl"}, {5, u"Pumpe Reserve"}})
      .Register();
  EnterSetup();
  // Six characters are the five of "de-DE" and the terminating null.
  std::copy_n("de-DE", 6, CurrentLanguage);
  // Found by its English text although setup is in German, and ElementsAre also rules out the
  // second checkbox.
  EXPECT_THAT(Prompts(FindSearchMatches(u"pump speed")), testing::ElementsAre(u"Pump Speed"));
  EXPECT_TRUE(FindSearchMatches(u"pumpendrehzahl").empty()) << "the English prompt is the one searched";
  // Counted rather than compared by prompt, because Prompts reads en-US and this control has no
  // text there.
  EXPECT_EQ(FindSearchMatches(u"pumpe reserve").size(), 1u);
  EXPECT_TRUE(FindSearchMatches(u"pompe r").empty()) << "nor any other language";
}

TEST_F(SearchTest, F9AsksForTwoCharactersSaysWhenNothingMatchesAndShowsLiveRows) {
  EnterSetup();
  // Kept to check, once the dialog has closed, that the focus is back on the item that had it
  // before F9.
  const WeakRef<ITEM_RECORD> before = gScreens->focusedItem;
  Press(SCAN_F9);
  ASSERT_TRUE(SearchDialog());
  Search(u"a");
  EXPECT_TRUE(Shows(u"A query requires a minimum of two characters."));
  Press(kEnter);
  // SearchDialog() is null unless the dialog is the page on screen, so this fails if Enter has
  // left the message up or closed the dialog as well.
  EXPECT_EQ(gScreens->pageOnScreen.get(), SearchDialog());

  Search(u"zzz");
  EXPECT_TRUE(Shows(u"Your Search 'zzz' did not match any results."));
  Press(kEnter);
  EXPECT_FALSE(Shows(u"Not Found"));

  Search(u"page animation");
  ASSERT_TRUE(Shows(u"Page Animation"));
  const auto shownBefore = TextsIn(&ElementOf(u"Page Animation"));
  // The setting is changed through its row among the results, not on its page; Escape then closes
  // the dialog, and the Boot tab must show the new value.
  Click(*ElementOf(u"Page Animation").GetParent());
  Press(kEnter);
  Press(SCAN_DOWN);
  Press(kEnter);
  Press(SCAN_ESC);
  EXPECT_FALSE(SearchDialog());
  EXPECT_EQ(gScreens->pageOnScreen.get(), gScreens->advancedFrame.get());
  EXPECT_EQ(gScreens->focusedItem, before);

  OpenTab(u"Boot");
  EXPECT_NE(TextsIn(FindRow(u"Page Animation")->element), shownBefore) << "the change shows on its own page";
}

TEST_F(SearchTest, AUserFindsAProtectedSettingOnlyGreyed) {
  EnterSetup();
  RunInLoop([] {
    // The order matters: the level has to be stored by SetSystemAccess before the cache is loaded
    // again, or the forms would go on reading the earlier one.
    AccessLevel = Access::User;
    EXPECT_EQ(SetSystemAccess(Access::User), EFI_SUCCESS);
    EXPECT_EQ(LoadVariableCache(), EFI_SUCCESS);  // the forms read the level from there
  });
  OpenTab(u"My Favorites");
  ASSERT_NE(FindRow(u"SATA Mode")->record->state, ControlState::Normal) << "as on its own page";
  Press(SCAN_F9);
  Search(u"sata mode");
  // The rows of the results are the children of node 0x17. Their state is checked, not their
  // absence: a protected setting may be found, but not as one the user can change.
  for (const Ref<ITEM_NODE>& row : FindItemNode(SearchDialog(), 0x17)->children) {
    EXPECT_NE(row->record->state, ControlState::Normal) << testing::PrintToString(TextsIn(row->element));
  }
}

TEST_F(SearchTest, SimpleModeSearchesTooAndGetsTheScreenBackButHasNoFavourites) {
  EnterSetup();
  Press(SCAN_F7);
  ASSERT_EQ(gScreens->pageOnScreen.get(), SimpleModeRoot());
  Press(SCAN_F3);
  // F3 must leave simple mode on screen, as there are no favourites to open from here.
  EXPECT_EQ(gScreens->pageOnScreen.get(), SimpleModeRoot());
  Press(SCAN_F9);
  ASSERT_TRUE(SearchDialog());
  EXPECT_EQ(gScreens->pageOnScreen.get(), SearchDialog());
  Search(u"fast boot");
  EXPECT_TRUE(Shows(u"Fast Boot"));
  Press(SCAN_ESC);
  EXPECT_FALSE(SearchDialog());
  // Escape goes back to the page F9 was pressed on, here simple mode and not the advanced frame.
  EXPECT_EQ(gScreens->pageOnScreen.get(), SimpleModeRoot());
}

TEST_F(SearchTest, F9DoesNothingOverADialog) {
  EnterSetup();
  Press(SCAN_ESC);
  // Makes sure the quit prompt is really up, since F9 over the plain page would open the search.
  ASSERT_TRUE(Shows(u"Quit without saving?"));
  Press(SCAN_F9);
  EXPECT_FALSE(SearchDialog());
}

}  // namespace
