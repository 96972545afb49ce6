/*
 * Compares page tables that are worked out ahead of time with those that the parser builds from
 * the same forms. Precompile() publishes the forms, turns them into content_, withdraws them and
 * installs the result; a test then publishes forms again and parses, which links the prepared
 * pages where the formset still matches and builds pages anew where it does not. The tests change
 * the content or the forms between these two steps. Content has to be installed again after a
 * change, or the parse still works with the earlier state.
 */
#include <sstream>

#include "forms/ifr/opcode_fields.h"
#include "forms/packages/package_notify.h"
#include "forms/variables/variable_cache.h"
#include "tests/host/support/forms_fixture.h"
#include "tools/setup_data/precompile.h"

namespace {

using testing::ElementsAre;

constexpr EFI_FORM_ID kTop = 10001, kStart = 10004, kHelpers = 10005, kTuning = 10009;

class Precompiled : public FormsTest {
 protected:
  // One formset with the cases that linking has to get right: nested conditions, two defaults on
  // one question, a question without a store, a link to form 10260 that does not exist, and the
  // form kHelpers that no link leads to.
  Ifr BoardForms() const {
    return Ifr()
        .Formset(kBoardFormsetGuid)
        .Class(1, 0)
        .Varstore(1, content_.variables[VARIDX_SETUP].guid, "Setup", 441)
        .Varstore(2, kDynamicPageCountGuid, "DynamicPageCount", 8)
        .EfiVarstore(3, kTestStoreGuid, "Extra", 4)
        .Form(kTop, 30)
        .Ref(kStart)
        .Ref(kTuning)
        .End()
        .Form(kStart, 31)
        .Subtitle(32)
        .OneOf({.id = 1, .offset = 7, .help = 33}, 2)
        .Option(34, 1, 2)
        .Default(0, 1)
        .Default(1, 2)
        .End()
        .SuppressIf()
        .EqIdVal(1, 1)
        .Numeric({.id = 2, .store = 3})
        .InconsistentIf()
        .True()
        .End()
        .Op(EFI_IFR_REFRESH_ID_OP, kTestStoreGuid)
        .End(2)
        .Checkbox({.id = 3, .store = 0}, EFI_IFR_CHECKBOX_DEFAULT)
        .End(2)
        .Form(kTuning)
        .Checkbox({.id = 4})
        .End()
        .GrayOutIf()
        .True()
        .Checkbox({.id = 5})
        .End(2)
        .Ref(kStart + 0x100)
        .End()
        .Form(kHelpers)
        .Numeric({.id = 6, .store = 2})
        .End();
  }

  // Adds to content_ and does not replace it, so two calls prepare two formsets. The forms are
  // published only while they are being prepared; a test that wants the pages present must publish
  // them itself.
  void Precompile(const Ifr& ifr) {
    const EFI_HII_HANDLE strings = Publish(ifr);
    setup_data::Precompile(content_, FormsPackage(ifr.Package()), strings);
    Withdraw(strings);
    setup_data::Install(content_);
  }

  // Everything but addresses.
  static std::string Describe() {
    std::ostringstream out;
    // Page 0 is the root page, which the tests below check by itself.
    for (const PageRecord* page : Pages().subspan(1)) {
      out << testing::PrintToString(host::ToBytes(*page)) << '\n';
      for (const ControlRecord* control : PageControls(*page)) {
        ControlRecord head = *control;
        // The two pointers differ between runs, so the opcodes behind them are printed by content
        // and the pointers cleared before the record is printed as bytes.
        for (const IfrOpcode** opcode : {&head.opcode, &head.condition}) {
          if (*opcode) out << testing::PrintToString(host::CopyBytes(*opcode, (*opcode)->Length));
          *opcode = nullptr;
        }
        // Indices depend on the order in which variables were added. The variable is described by
        // its name, its size and whether it belongs to the page's own package list.
        head.variableIndex = 0;
        const VariableRecord& variable = Variables()[control->variableIndex];
        out << testing::PrintToString(host::ToBytes(head)) << host::ToUtf8(variable.name) << variable.size
            << (variable.handle == page->handle)
            << testing::PrintToString(host::CopyBytes(control->Values(), control->Size() - sizeof(head))) << '\n';
      }
    }
    return out.str();
  }

  setup_data::Content content_ = setup_data::BoardContent();
};

// First the prepared pages are linked. Then a changed package length makes the prepared formset
// unfit, so the same forms are parsed from their opcodes, and both ways must give one description.
TEST_F(Precompiled, PagesAreThoseThatTheParserGives) {
  Precompile(BoardForms());
  Parse(BoardForms());
  const std::string linked = Describe();
  // The root page and the four forms.
  EXPECT_EQ(Pages().size(), 5u);
  EXPECT_EQ(Variables().size(), content_.variables.size());
  EXPECT_EQ(Variables()[VARIDX_DYNAMIC_PAGES].flags, kVariableEfiStore | kVariableNoWrite);

  // The description is already held as text here, because this call drops the pages it was made
  // from.
  FreeFormsData();
  ++content_.formsets[1].packageLength;
  setup_data::Install(content_);
  ASSERT_EQ(ParseAllForms(), EFI_SUCCESS);
  EXPECT_EQ(Describe(), linked);
  EXPECT_EQ(DynamicPageCount(), 0u);
}

TEST_F(Precompiled, PagesCarryTheBoardsRulesAndTabLinks) {
  Precompile(BoardForms());
  setup_data::ApplyBoardRules(content_);
  // Precompile() has installed the content without the rules, so it is installed once more.
  setup_data::Install(content_);
  Parse(BoardForms());
  // Questions 4 and 5 are on the same form, but only 4 gets the board's access rule.
  EXPECT_THAT((std::array{Question(1).Access(), Question(4).Access(), Question(5).Access()}),
              ElementsAre(ControlAccess::Unset, ControlAccess::GreyedForUser, ControlAccess::Unset));
  EXPECT_EQ(Page(kHelpers).flags, kPageNotATab);

  const auto root = PageControls(*Pages()[kRootPage]);
  ASSERT_EQ(root.size(), 4u);
  EXPECT_EQ(root[0]->type, ControlType::None);
  EXPECT_EQ(root[1]->targetPageId, Page(kStart).pageId);
  // A tab link carries the opcode of the form it leads to, so its prompt is the form's title,
  // string 31.
  EXPECT_EQ(GetPromptStringId(root[1]->opcode), 31);
}

TEST_F(Precompiled, RootControlsShowTheFormsetsOfTopPages) {
  Precompile(BoardForms());
  constexpr uint64_t kFirstSlot = 27;
  // The root page gets a single link to page 1, marked visible. After the parse the link belongs
  // to the board's package list, its flags are cleared, and its opcode yields the title and help
  // of the formset.
  content_.pages[kRootPage].controls = {
      {.head = {.type = ControlType::Reference, .targetPageId = 1, .flags = kControlVisible},
       .opcodeOffset = kFirstSlot}};
  setup_data::Install(content_);
  const EFI_HII_HANDLE board = Parse(BoardForms());
  const ControlRecord& link = *PageControls(*Pages()[kRootPage])[0];
  EXPECT_EQ(link.handle, board);
  EXPECT_EQ(link.flags, 0u);
  EXPECT_EQ(GetPromptStringId(link.opcode), Ifr::kFormsetTitle);
  EXPECT_EQ(GetHelpStringId(link.opcode), Ifr::kFormsetHelp);
}

// Precompile() withdrew the forms and none are published again. The pages keep their places in the
// table, so page numbers stay valid, but none counts as present.
TEST_F(Precompiled, PagesWithoutTheirPackageListAreAbsent) {
  Precompile(BoardForms());
  ASSERT_EQ(ParseAllForms(), EFI_SUCCESS);
  ASSERT_EQ(Pages().size(), 5u);
  for (const PageRecord* page : Pages()) EXPECT_FALSE(page->IsPresent());
  EXPECT_EQ(DynamicPageCount(), 0u);
}

// The added text changes the board's formset, so its four prepared pages are dropped and parsed
// anew. The second formset still matches, and its pages move down to 1 and 2. The page numbers
// inside its records, such as parent, target and a question's own page, have to move with them.
// The total stays at the root, two and four pages, which is 7.
TEST_F(Precompiled, PagesBehindAChangedFormsetAreRenumbered) {
  const Ifr second = Ifr().Formset().Form(1).Ref(2, {.id = 9}).End().Form(2);
  Precompile(BoardForms());
  Precompile(second);
  Publish(BoardForms().Text());
  Parse(second);

  ASSERT_EQ(Pages().size(), 7u);
  EXPECT_EQ(Page(1).pageId, 1);
  EXPECT_EQ(Page(2).parentPageId, 1);
  EXPECT_EQ(Question(9).pageId, 1);
  EXPECT_EQ(Question(9).targetPageId, 2);
  // The numeric question and the text added at the end of the forms.
  EXPECT_EQ(Page(kHelpers).controlCount, 2u);
  EXPECT_EQ(Page(kStart).parentPageId, Page(kTop).pageId);
}

// Both formsets hold the same opcodes in another order, so their lengths agree. A comparison of
// lengths alone would link the prepared page, whose first control is the text.
TEST_F(Precompiled, PagesAreDroppedWhenTheOpcodesMovedWithinTheSameLength) {
  Precompile(Ifr().Formset().Form(1).Text().Checkbox({.id = 1}));
  Parse(Ifr().Formset().Form(1).Checkbox({.id = 1}).End().Text());
  EXPECT_EQ(PageControls(Page(1))[0]->type, ControlType::Checkbox);
}

TEST_F(Precompiled, TablesAreFreedWholeAfterAnyFailedAllocation) {
  Precompile(BoardForms());
  Publish(BoardForms());
  // This formset was not prepared, so a run has to both link and parse, and failures reach the
  // allocations of either way.
  Publish(Ifr().Formset().NameValueStore(1, kTestStoreGuid).Form(1).Numeric({.offset = 10}).Default(0, 1),
          {{10, u"N"}});
  // An undisturbed run gives the page count to compare with. Both frees follow, so that the first
  // attempt starts from nothing.
  ASSERT_EQ(ParseAllForms(), EFI_SUCCESS);
  const size_t pages = Pages().size();
  FreeFormsData();
  FreeVariableCache();

  ForEachFailedAllocation([&] {
    const host::PoolMark mark;
    const EFI_STATUS status = ParseAllForms();
    EXPECT_THAT(status, testing::AnyOf(EFI_SUCCESS, EFI_OUT_OF_RESOURCES));
    // A failed allocation may end in an error, but success with fewer pages would hide a lost
    // formset.
    if (status == EFI_SUCCESS) {
      EXPECT_EQ(Pages().size(), pages) << "a formset was left out";
    }
    FreeFormsData();
    FreeVariableCache();
    EXPECT_EQ(mark.LiveBlocks(), 0u);
    PageRecord* page = nullptr;
    EXPECT_EQ(GetPageRecord(0, page), EFI_NOT_READY);
    // Freeing the forms takes the table back to the prepared variables and does not empty it.
    EXPECT_EQ(Variables().size(), content_.variables.size());
  });
  // A package notification still registered after the last free would be set off by this new list.
  Publish(Ifr().Formset().Form(1));
  EXPECT_FALSE(PackageNotifyPending());
}

}  // namespace
