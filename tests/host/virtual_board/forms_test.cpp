// The board's own forms, through the real forms engine.
#include <set>
#include <sstream>

#include "board_forms.h"
#include "engine/passwords/passwords.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/questions/callbacks.h"
#include "forms/questions/conditions.h"
#include "forms/questions/question_helpers.h"
#include "forms/questions/special_conditions.h"
#include "forms/records/setup_data.h"
#include "forms/strings/languages.h"
#include "forms/variables/default_sets.h"
#include "forms/variables/exit_actions.h"
#include "forms/variables/leaving_setup.h"
#include "platform/partners/sensors.h"
#include "tests/host/support/board_forms.h"
#include "tests/host/support/forms_fixture.h"
#include "virtual-board/stand_ins.h"

namespace {

using namespace vboard::forms;
using testing::ElementsAre;

// Each test calls StartBoard and then Enter, and after that finds rows by their prompt. Enter is
// what parses the forms and fills the variable cache, so Row, ValueOf and Change mean nothing
// before it. Enter and StartBoard use ASSERT, which ends only the helper itself, so a test carries
// on after a failure there.
class BoardFormsTest : public FormsTest {
 protected:
  // What entering setup does. Without the precompiled pages, the forms are parsed like another driver's.
  static void Enter(bool precompiled = true) {
    // With precompiled false the condition stops at its first operand, so neither call runs and
    // ParseAllForms gets no precompiled pages. With true, IndexSetupData runs only once
    // SetSetupData has succeeded.
    ASSERT_FALSE(precompiled && (EFI_ERROR(SetSetupData(BoardSetupData())) || EFI_ERROR(IndexSetupData())));
    ASSERT_EQ(ParseAllForms(), EFI_SUCCESS);
    ASSERT_EQ(LoadDefaultSets(), EFI_SUCCESS);
    // StdDefaultsCache is dereferenced here, which is why the default sets are loaded first.
    ASSERT_EQ(LoadVariableCache(&*StdDefaultsCache), EFI_SUCCESS);
  }

  static void StartBoard() {
    // The variables go in before the forms, so that the forms are installed on a board that
    // already has its factory settings.
    ASSERT_EQ(vboard::CreateFactoryVariables(), EFI_SUCCESS);
    InstallBoardForms();
  }

  // Walks the pages in order and returns the first question whose text equals the prompt exactly.
  // Texts and other rows that are no questions are passed over, and of two questions with one
  // prompt only the first can be reached. A prompt that is not there ends in host::Fail.
  static ControlRecord& Row(std::u16string_view prompt) {
    for (const PageRecord* page : Pages()) {
      for (ControlRecord* control : PageControls(*page)) {
        if (IsQuestion(control->opcode) && Text(control->handle, control->prompt) == prompt) return *control;
      }
    }
    host::Fail("no row " + host::ToUtf8(prompt));
  }

  static uint64_t ValueOf(const ControlRecord& control) {
    // The zero start matters: a narrow question fills only the low bytes, and a failed read leaves
    // 0. The result is not sign-extended, so a 16-bit -50 comes back as 65486.
    uint64_t value = 0;
    // The width is capped at the size of the local variable. A question wider than 8 bytes would
    // otherwise write past it.
    IgnoreStatus(GetVariableValue(control.variableIndex, GetQuestionOffset(control),
                                  std::min<UINTN>(GetQuestionWidth(control.opcode), 8), &value),
                 "the test checks what the call leaves behind");
    return value;
  }

  // Does what editing a row does: keep the old value, write the new one to the cache, then call
  // the row's callback. The returned status is the callback's alone. A refused write does not show
  // in it, and a row that is not interactive gives EFI_SUCCESS whatever happened. A negative value
  // works because only the question's width is written: -50 in a 2-byte question stores 0xFFCE.
  static EFI_STATUS Change(std::u16string_view prompt, uint64_t value) {
    const ControlRecord& control = Row(prompt);
    // This has to come before the write, since afterwards the cache no longer holds the old value.
    SaveControlOldValue(&control);
    IgnoreStatus(
        SetVariableValue(control.variableIndex, GetQuestionOffset(control), GetQuestionWidth(control.opcode), &value),
        "a protected setting is refused, and what the cache then holds is what the tests look at");
    return control.IsInteractive() ? CallControlCallback(control, control.questionId, CallbackKind::Change)
                                   : EFI_SUCCESS;
  }

  // A line for each page and control. Access bits and the count of parsed formsets differ by design.
  static std::vector<std::string> DescribeForms() {
    std::vector<std::string> lines;
    // The first page entry is left out of the description.
    for (const PageRecord* page : Pages().subspan(1)) {
      lines.push_back(testing::PrintToString(std::tuple(page->formId, page->pageId, page->parentPageId)));
      for (const ControlRecord* c : PageControls(*page)) {
        // Questions without a variable store get 0 for both index and value below, so that only
        // rows with storage are compared by them.
        const bool stored = IsQuestion(c->opcode) && GetQuestionHeader(c->opcode).VarStoreId;
        // The byte copy runs from the row's values to the end of its further defaults, so a
        // difference in any default shows up as well. Rows of VARIDX_DYNAMIC_PAGES are compared by
        // index but not by value.
        lines.push_back(testing::PrintToString(std::tuple(
            host::ToUtf8(Text(c->handle, c->prompt)), c->help, c->questionId, int(c->type), c->pageId, c->targetPageId,
            c->position, c->flags & ~kControlAccessMask, int(EvaluateControlCondition(*c)),
            host::CopyBytes(c->Values(), c->FurtherDefaultOffset(c->furtherDefaultCount)),
            stored ? c->variableIndex : 0, stored && c->variableIndex != VARIDX_DYNAMIC_PAGES ? ValueOf(*c) : 0)));
      }
    }
    return lines;
  }
};

// Describes the same board twice, first from parsed forms and then from the precompiled pages. The
// descriptions are plain strings, so the first one outlives the forms data it was made from.
TEST_F(BoardFormsTest, PrecompiledPagesEqualParsedOnes) {
  StartBoard();
  Enter(false);
  // Parsed like another driver's, the board's formset counts as a dynamic page. From the
  // precompiled pages it does not, hence the 0 further down.
  EXPECT_EQ(DynamicPageCount(), 1u);
  const std::vector<std::string> parsed = DescribeForms();
  // The first set of pages must go before Enter runs again, or the second description would not be
  // of the precompiled pages alone.
  FreeFormsData();
  Enter();
  EXPECT_EQ(DynamicPageCount(), 0u);
  // Two empty descriptions would be equal too, so the comparison counts only if there is plenty to
  // compare.
  EXPECT_GT(parsed.size(), 200u);
  EXPECT_THAT(DescribeForms(), testing::ElementsAreArray(parsed));
}

TEST_F(BoardFormsTest, HasItsEightTabsAndTheFavouritesThatTheScreensKnow) {
  StartBoard();
  Enter();
  std::vector<EFI_FORM_ID> tabs;
  std::set<std::pair<int, int>> prompts;
  // The first two page entries are skipped, for the tabs and for the prompts.
  for (const PageRecord* page : Pages().subspan(2)) {
    // A tab is a page whose parent is page 0 or 1 and which is not flagged otherwise. ElementsAre
    // also fixes their order, which is the order of the pages.
    if (page->parentPageId <= 1 && !(page->flags & kPageNotATab)) tabs.push_back(page->formId);
    for (const ControlRecord* control : PageControls(*page)) prompts.insert({control->prompt, page->formId});
  }
  EXPECT_THAT(tabs, ElementsAre(10003, 10004, 10009, 10010, 10013, 10015, 10017, 10018));
  // Pairs of prompt string and form. Renumbering a string or moving a row to another form breaks a
  // pair, while rows beyond these are allowed.
  const std::pair<int, int> favourites[] = {{1950, 10009}, {1995, 10009}, {1814, 10009}, {1818, 10009},
                                            {1817, 10009}, {1821, 10009}, {1824, 10009}, {1913, 10009},
                                            {195, 10038},  {502, 10010},  {2839, 10010}, {39, 10015},
                                            {2290, 10015}, {37, 10082},   {1748, 10082}, {1193, 10015}};
  EXPECT_THAT(prompts, testing::IsSupersetOf(favourites));
}

TEST_F(BoardFormsTest, TemplatesFindTheirSpecialVariables) {
  StartBoard();
  Enter();
  // The third column is the number that the row's condition compares with. Only the two
  // ExitActions rows have one of their own, 9 and 39; the others expect 0xFFFF.
  const std::tuple<const CHAR16*, SpecialListKind, uint16_t> rows[] = {
      {u"System Language", SpecialListKind::Languages, 0xFFFF},
      {u"Boot Option #%d", SpecialListKind::BootEntries, 0xFFFF},
      {u"Driver Option #%d", SpecialListKind::DriverOptions, 0xFFFF},
      {u"Legacy Devices", SpecialListKind::LegacyGroups, 0xFFFF},
      {u"Other Driver", SpecialListKind::DynamicPages, 0xFFFF},
      {u"Drive", SpecialListKind::HddSecurity, 0xFFFF},
      {u"Device", SpecialListKind::DriverHealthControllers, 0xFFFF},
      {u"Save Changes and Reset", SpecialListKind::ExitActions, 9},
      {u"Firmware Update", SpecialListKind::ExitActions, 39},  // inside another condition
  };
  for (const auto& [prompt, kind, value] : rows) {
    // Starts as null for each row, so a condition without a special variable fails the kind check
    // instead of passing with the record of the row before.
    const SpecialVariableRecord* special = nullptr;
    EXPECT_EQ(GetConditionCompareValue(Row(prompt), &special), value) << host::ToUtf8(prompt);
    EXPECT_TRUE(special && special->kind == kind) << host::ToUtf8(prompt);
    // The template rows must also be neither suppressed nor grayed out.
    EXPECT_EQ(EvaluateControlCondition(Row(prompt)), ConditionCode::None);
  }
}

// Two boots over one variable storage. The first discards a change and then saves three others;
// the second finds them again and saves the standard defaults over them.
TEST_F(BoardFormsTest, OnlyASaveReachesStorageAndDefaultsUndoIt) {
  const auto storedSetup = [] { return host::StoredVariable(u"Setup", Setup::kStore.guid).value(); };
  const host::Bytes factory(std::begin(Setup::kDefaults), std::end(Setup::kDefaults));
  Boot([&] {
    StartBoard();
    Enter();
    Change(u"CPU Core Offset (mV)", -50);
    // Taking the previous values back drops the -50 from the cache, so the save that follows has
    // to leave the stored Setup at its factory bytes.
    EXPECT_EQ(LoadPreviousValues(false), EFI_SUCCESS);
    EXPECT_TRUE(SaveAllVariables());
    EXPECT_EQ(storedSetup(), factory);
    Change(u"CPU Core Offset (mV)", -50);
    Change(u"CPU Fan Profile", 2);
    Change(u"Wait for a Key (s)", 9);
    // Three changes are in the cache by now, and storage must still know nothing of them.
    EXPECT_EQ(storedSetup(), factory);
    EXPECT_TRUE(SaveAllVariables());
  });
  Boot([&] {
    StartBoard();
    Enter();
    // ValueOf does not extend the sign, so the expected value is the 16-bit pattern of -50, which
    // is 65486.
    EXPECT_EQ(ValueOf(Row(u"CPU Core Offset (mV)")), uint16_t(-50));
    EXPECT_EQ(ValueOf(Row(u"CPU Fan Profile")), 2u);
    // The manufacturing defaults are only looked at in the cache. The standard ones replace them
    // before the save, so the 65 never reaches storage.
    LoadDefaultValues(*MfgDefaultsCache, nullptr);
    EXPECT_EQ(ValueOf(Row(u"Package Power Limit (W)")), 65u);
    LoadDefaultValues(*StdDefaultsCache, nullptr);
    EXPECT_TRUE(SaveAllVariables());
  });
  EXPECT_EQ(storedSetup(), factory);
  // Defaults reach variables outside Setup as well, so this one is checked apart from the Setup
  // bytes.
  EXPECT_EQ(host::StoredValue<uint16_t>(u"Timeout"), 3);
}

// The language is no setting, so no default set holds it. Loading defaults asks for a reset, which the save leaves
// pending for the board's next boot.
TEST_F(BoardFormsTest, DefaultsSpareTheLanguageAndTheSaveLeavesTheResetPending) {
  StartBoard();
  BuildSetupLanguageList();
  Enter();
  const uint16_t french = 1;
  // Written straight into the cache and not through Change, so no callback runs.
  ASSERT_EQ(SetVariableValue(VARIDX_LANGUAGE, 0, sizeof(french), &french), EFI_SUCCESS);
  // A copy, because a view into the cache would change along with it and the comparison below
  // would always hold.
  const host::Bytes language(VariableCache->Bytes(VARIDX_LANGUAGE).begin(),
                             VariableCache->Bytes(VARIDX_LANGUAGE).end());

  LoadDefaultValues(*StdDefaultsCache, nullptr);
  EXPECT_EQ(host::Bytes(VariableCache->Bytes(VARIDX_LANGUAGE).begin(), VariableCache->Bytes(VARIDX_LANGUAGE).end()),
            language);
  ASSERT_TRUE(ResetOnExit);
  // Before the save the variable may be missing or hold something else; both differ from the two
  // bytes expected afterwards.
  EXPECT_NE(host::StoredVariable(u"ResetPending", ResetPending::kStore.guid), (host::Bytes{1, 0}));
  EXPECT_TRUE(SaveAllVariables());
  EXPECT_EQ(host::StoredVariable(u"ResetPending", ResetPending::kStore.guid), (host::Bytes{1, 0}));
}

TEST_F(BoardFormsTest, ConditionsAndTheDriverHaveTheirSay) {
  StartBoard();
  Enter();
  // One setting drives two kinds of condition: with decoding off, one row disappears and the other
  // stays visible but locked.
  Change(u"Above 4G Decoding", 0);
  EXPECT_EQ(EvaluateControlCondition(Row(u"Highest Card Address")), ConditionCode::Suppressed);
  EXPECT_EQ(EvaluateControlCondition(Row(u"Resizable BAR")), ConditionCode::GrayedOut);

  EXPECT_EQ(Change(u"Memory Frequency", 3600), EFI_SUCCESS);
  // Change has already put 4000 into the cache when the callback refuses it. The next line checks
  // that 3600 is back and not merely that an error came.
  EXPECT_NE(Change(u"Memory Frequency", 4000), EFI_SUCCESS);
  EXPECT_EQ(ValueOf(Row(u"Memory Frequency")), 3600u);

  // The clock is moved by hand, and the time since power-on at the end of the test has to show
  // exactly these 2 seconds.
  host::Advance(2s);
  Change(u"CPU Temperature", 1);
  const EFI_HII_HANDLE handle = Page(kMonitorForm).handle;
  EXPECT_EQ(Text(handle, kCpuTemperatureString, u"de-DE"), u"40 °C");
  EXPECT_EQ(Text(handle, kMemoryString), u"512 MB");
  // The fans' speeds are the hardware monitor's, as the temperatures are.
  vboard::PinSensorReading(uint32_t(SensorCode::ChassisFan), 1234);
  // The sensor is pinned before this change, so that the text read next can show the pinned speed.
  Change(u"Chassis Fan Speed", 1);
  EXPECT_EQ(Text(handle, kChassisFanString), u"1234 RPM");
  EXPECT_EQ(RefreshControlValue(Row(u"Time Since Power-On (s)")), EFI_SUCCESS);
  EXPECT_EQ(ValueOf(Row(u"Time Since Power-On (s)")), 2u);
}

TEST_F(BoardFormsTest, AUserCanChangeNothingThatIsProtected) {
  StartBoard();
  // The access level is set before Enter, so the forms are parsed and their conditions evaluated
  // for a user from the start.
  AccessLevel = Access::User;
  EXPECT_EQ(SetSystemAccess(Access::User), EFI_SUCCESS);
  Enter();
  // The results are ignored on purpose. If one of these changes got through, rows that depend on
  // it could open and turn up in the list below.
  for (const auto prompt : {u"Tuning Mode", u"Network Stack", u"Compatibility Support Module"}) Change(prompt, 1);
  Change(u"CPU Fan Profile", 3);

  // Rows on these forms are not held against the user; every other form is searched for questions
  // that can be changed.
  const std::set<EFI_FORM_ID> openForms = {kMainForm, kMonitorForm, kBootForm, kBootOptionsForm, kLegacyGroupForm};
  std::vector<std::string> changeable;
  for (const PageRecord* page : Pages()) {
    if (openForms.contains(page->formId)) continue;
    for (const ControlRecord* control : PageControls(*page)) {
      // Questions without a variable store keep nothing, so they need no protection.
      if (!IsQuestion(control->opcode) || !GetQuestionHeader(control->opcode).VarStoreId) continue;
      if (EvaluateControlCondition(*control) == ConditionCode::None) {
        changeable.push_back(host::ToUtf8(Text(control->handle, control->prompt)));
      }
    }
  }
  // The match is exact: one more open row fails the test, and so does a locked user password.
  EXPECT_THAT(changeable, ElementsAre("User Password"));
}

}  // namespace
