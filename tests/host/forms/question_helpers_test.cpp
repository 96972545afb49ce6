/*
 * Tests the helpers that work on a single question: refreshing its value, reading and writing
 * dates and times, finding what its conditions compare with, copying its opcode to make room for
 * options, and routing an action's configuration string. A test opens a form on top of a simulated
 * driver and calls a helper with a control record. It then looks at the cached store, at the
 * driver's own store and at the calls the driver recorded.
 */
#include "forms/questions/question_helpers.h"

#include "forms/config/config_strings.h"
#include "forms/ifr/option_list.h"
#include "forms/questions/conditions.h"
#include "forms/questions/date_time.h"
#include "forms/questions/option_room.h"
#include "forms/questions/special_conditions.h"
#include "forms/records/setup_data.h"
#include "forms/variables/variable_cache.h"
#include "tests/host/support/form_driver_fixture.h"

namespace {

using host::Bytes;
using testing::ElementsAre;
using testing::FieldsAre;

using QuestionHelpers = FormDriverTest;

// The driver's store moves from {1, 2} to {8, 9} behind the cache. Question 1 at offset 1 takes
// over just its own byte, which gives {1, 9}. An action has no value to refresh, and the four-byte
// question 4 does not fit the two-byte store, so it succeeds without changing anything.
TEST_F(QuestionHelpers, RefreshTakesOverStorageOrElseAsksTheDriver) {
  Ifr forms = DriverForm({1, 2});
  forms.Numeric({.id = 1, .offset = 1, .flags = EFI_IFR_FLAG_CALLBACK}).End().Action({.id = 2}).End();
  Open(forms.Time({.id = 3, .flags = EFI_IFR_FLAG_CALLBACK}, QF_DATE_STORAGE_TIME).End().Numeric({.id = 4}, 4));
  driver.store = {8, 9};
  EXPECT_EQ(RefreshControlValue(Question(1)), EFI_SUCCESS);
  EXPECT_EQ(RefreshControlValue(Question(2)), EFI_UNSUPPORTED);
  EXPECT_EQ(RefreshControlValue(Question(3)), EFI_SUCCESS);
  EXPECT_EQ(RefreshControlValue(Question(4)), EFI_SUCCESS) << "wider than its store";
  EXPECT_EQ(CachedStore(1), (Bytes{1, 9}));
  // A value taken over from storage is not an edit by the user.
  EXPECT_FALSE(SetupModified);
  EXPECT_TRUE(driver.calls.empty());

  // Now the store holds what the cache holds, so the refresh turns to the driver and hands it the
  // current value 9. Before, the changed byte made that call unnecessary.
  EXPECT_EQ(RefreshControlValue(Question(1)), EFI_SUCCESS);
  EXPECT_THAT(driver.calls, ElementsAre(FieldsAre(EFI_BROWSER_ACTION_RETRIEVE, 1, 0, 9)));
}

// The list has room for three entries but only two options. The refresh takes two bytes from {2,
// 1, 9}, and the third byte keeps its 3.
TEST_F(QuestionHelpers, RefreshReadsAnEfiVariableAgain) {
  host::StoreVariable(u"Efi", kDriverStoreGuid, {1, 2, 3});
  Ifr forms = Ifr().Formset().EfiVarstore(1, kDriverStoreGuid, "Efi", 3).Form(1);
  Open(forms.OrderedList({.id = 1}, 3).Option(5, 1).Option(6, 2));
  host::StoreVariable(u"Efi", kDriverStoreGuid, {2, 1, 9});
  EXPECT_EQ(RefreshControlValue(Question(1)), EFI_SUCCESS);
  EXPECT_EQ(CachedStore(1), (Bytes{2, 1, 3}));
}

TEST_F(QuestionHelpers, DatesAndTimesInAVariableKeepFieldsThatAreOutOfRange) {
  // The date takes bytes 0 to 3 (year 0, month 5, day 45) and the time bytes 4 to 6 (hour 30,
  // minute 7, second 8). Day 45 and hour 30 are out of range from the start.
  Open(DriverForm({0, 0, 5, 45, 30, 7, 8}).Date({.id = 1}).End().Time({.id = 2, .offset = 4}));
  const EFI_TIME wanted{.Year = 0x7EA, .Month = 13, .Day = 40, .Hour = 24, .Minute = 60, .Second = 59};
  EXPECT_EQ(WriteDateTimeValue(Question(1), wanted), EFI_SUCCESS);
  EXPECT_EQ(WriteDateTimeValue(Question(2), wanted), EFI_SUCCESS);
  // The year and second 59 are valid and are written. Month 13 and minute 60 are refused, so 5 and
  // 7 stay. Day 40 and hour 24 are refused too, but there the stored values are also out of range,
  // so the lowest valid ones, 1 and 0, are written.
  EXPECT_EQ(CachedStore(1), (Bytes{0xEA, 0x07, 5, 1, 0, 7, 59}));

  EFI_TIME read{.Minute = 33};
  EXPECT_EQ(ReadDateTimeValue(Question(1), read), EFI_SUCCESS);
  // Reading a date fills in the date fields only, so the caller's minute survives.
  EXPECT_THAT(std::tuple(read.Year, read.Month, read.Day, read.Minute), FieldsAre(0x7EA, 5, 1, 33));
}

TEST_F(QuestionHelpers, TheClockAndTheAlarmAreKeptApart) {
  Ifr forms = DriverForm({0}).Date({.id = 1}, QF_DATE_STORAGE_TIME).End().Date({.id = 2}, QF_DATE_STORAGE_WAKEUP).End();
  Open(forms.Date({.id = 3}, EFI_QF_DATE_STORAGE));
  // Both are written, 2031 and 2032, before either is read back. If they shared storage, the first
  // one would read 2032.
  for (const uint16_t id : {1, 2}) {
    EXPECT_EQ(WriteDateTimeValue(Question(id), {.Year = uint16_t(2030 + id), .Month = 1, .Day = 1}), EFI_SUCCESS);
  }
  EFI_TIME read{};
  for (const uint16_t id : {1, 2}) {
    EXPECT_EQ(ReadDateTimeValue(Question(id), read), EFI_SUCCESS);
    EXPECT_EQ(read.Year, 2030 + id);
  }
  // Question 3 sets the whole storage mask, which names neither the clock nor the alarm.
  EXPECT_EQ(ReadDateTimeValue(Question(3), read), EFI_UNSUPPORTED);
}

TEST_F(QuestionHelpers, ConditionsOnSpecialVariablesMarkAControl) {
  const auto specials = SpecialVariables();
  const SpecialVariableRecord& exitActions = *std::find_if(
      specials.begin(), specials.end(), [](auto& special) { return special.kind == SpecialListKind::ExitActions; });
  // Store 2 repeats the GUID and name of a special variable, which makes question 9 the one that
  // the conditions are searched for. Question 9 stands on a later form than the controls that
  // refer to it.
  Ifr forms = DriverForm({0}).Varstore(2, exitActions.guid, "ExitAction", 2).Checkbox({.id = 1}).End();
  forms.SuppressIf().EqIdVal(9, 0xFFFF).Action({.id = 2}).End(2);
  forms.GrayOutIf().EqIdVal(1, 1).SuppressIf().Op(EFI_IFR_NOT_OP).EqIdVal(9, 4).Action({.id = 3}).End(3);
  forms.SuppressIf().EqIdVal(1, 1).Text().Action({.id = 4}).End(2);
  forms.GrayOutIf().Op(EFI_IFR_EQ_ID_VAL_LIST_OP, uint16_t{9}, uint16_t{1}, uint16_t{6}).Action({.id = 5}).End(3);
  Open(forms.Form(2).Numeric({.id = 9, .store = 2}, 2));

  // Control 1 has no condition and control 4 tests an ordinary question, so neither gives a value.
  // Comparing with 0xFFFF marks control 2 as the template. Control 3 gives 4 although the
  // comparison is negated and nested, and control 5 gives 6 from a value list.
  const std::pair<uint16_t, uint16_t> cases[] = {
      {1, kNoCompareValue}, {2, kTemplateCompareValue}, {3, 4}, {4, kNoCompareValue}, {5, 6}};
  for (const auto& [id, expected] : cases) {
    const SpecialVariableRecord* record = nullptr;
    EXPECT_EQ(GetConditionCompareValue(Question(id), &record), expected) << id;
    EXPECT_EQ(record, expected == kNoCompareValue ? nullptr : &exitActions) << id;
  }
  // Of the two questions in the conditions of control 3, this picks the ordinary one.
  EXPECT_EQ(GetConditionQuestionVariable(Question(3)), Question(1).variableIndex);
}

TEST_F(QuestionHelpers, ACopiedQuestionKeepsItsConditionsAndTakesNewOptions) {
  Open(DriverForm({1}).SuppressIf().False().GrayOutIf().EqIdVal(1, 1).OneOf({.id = 1}).Option(5, 5));
  ControlRecord& control = Question(1);
  const IfrOpcode* first = nullptr;
  // The larger count comes first, so that the second pass fits into the room that the first one
  // made.
  for (const size_t count : {3, 1}) {
    IfrOpcode* question = CopyOpcodeWithOptionRoom(count, control);
    ASSERT_EQ(question, control.opcode);
    EXPECT_EQ(question, first ? first : first = question) << "a copy with enough room is used again";
    // Options go directly behind the question's opcode. The operation and length bytes are enough
    // for the list to be walked.
    uint8_t* next = reinterpret_cast<uint8_t*>(question) + question->Length;
    for (size_t option = 0; option < count; ++option, next += kGeneratedOptionSize) {
      next[0] = EFI_IFR_ONE_OF_OPTION_OP;
      next[1] = kGeneratedOptionSize;
    }
    QuestionOptions list;
    ASSERT_EQ(GetOptionList(control, list), EFI_SUCCESS);
    // On the second pass the list must end after one option, although the first pass wrote three
    // into the same room.
    EXPECT_EQ(list.options.size(), count);
    // The copy lies outside the form's own opcodes, so its conditions have to be found by way of
    // the original. The store holds 1, which makes the gray-out condition true.
    EXPECT_EQ(EvaluateControlCondition(control), ConditionCode::GrayedOut);
  }
}

// As the rows of a page are, each time that the page is built.
TEST_F(QuestionHelpers, AControlMadeAfreshFromTheSameQuestionTakesItsEarlierCopy) {
  Open(DriverForm({1}).SuppressIf().False().GrayOutIf().EqIdVal(1, 1).OneOf({.id = 1}).Option(5, 5));
  const ControlRecord source = Question(1);
  ControlRecord row = source;
  IfrOpcode* first = CopyOpcodeWithOptionRoom(2, row);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(EvaluateControlCondition(row), ConditionCode::GrayedOut);  // which indexes the conditions once
  const host::PoolMark mark;
  for (int build = 0; build < 3; ++build) {
    // Puts back the original opcode, as a rebuilt row would have it, so the helper has to
    // recognise the question and not the row.
    row = source;
    EXPECT_EQ(CopyOpcodeWithOptionRoom(2, row), first);
    EXPECT_EQ(row.opcode, first);
    EXPECT_EQ(EvaluateControlCondition(row), ConditionCode::GrayedOut) << "the copy's condition serves it";
  }
  EXPECT_EQ(mark.LiveBytes(), 0u);
}

// Action 1 refers to a full string, action 2 to an empty one and action 3 to none. All three
// succeed, but just one string reaches the driver, where it sets the byte at offset 1 to 0x2A.
TEST_F(QuestionHelpers, AnActionRoutesItsConfigurationString) {
  ConfigText text;
  const EFI_HANDLE device = host::HandlesOf(EFI_HII_CONFIG_ACCESS_PROTOCOL::kGuid).back();
  ASSERT_EQ(BuildConfigHeader(text, kDriverStoreGuid, u"Nv", device), EFI_SUCCESS);
  text.Append(u"&OFFSET=1&WIDTH=1&VALUE=2a");
  Open(DriverForm({0, 0}).Action({.id = 1}, 5).End().Action({.id = 2}, 6).End().Action({.id = 3}),
       {{5, text.Text()}, {6, u""}});
  for (const uint16_t id : {1, 2, 3}) EXPECT_EQ(RouteActionConfig(&Question(id)), EFI_SUCCESS);
  EXPECT_EQ(driver.routed.size(), 1);
  EXPECT_EQ(driver.store, (Bytes{0, 0x2A}));
}

TEST_F(QuestionHelpers, AQuestionIsFoundBehindChecksAndRules) {
  Ifr forms = DriverForm({0}).Open(EFI_IFR_RULE_OP, uint8_t{2}).True().End();
  Open(forms.Numeric({.id = 1}).NoSubmitIf().False().End(2).Numeric({.id = 2}));
  uint32_t index = 0;
  EXPECT_EQ(FindControlIndexByQuestionId(Question(1).pageId, 2, index), EFI_SUCCESS);
  // The index counts the controls of the page and not its questions: question 1 and two others
  // stand in front.
  EXPECT_EQ(index, 3);
  // Zero means that a control has no question id, so it must not match such controls.
  EXPECT_EQ(FindControlIndexByQuestionId(Question(1).pageId, 0, index), EFI_NOT_FOUND);
}

}  // namespace
