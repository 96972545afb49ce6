// The variables that the parser gives to stores and questions.
#include "forms/ifr/opcode_fields.h"
#include "forms/variables/default_sets.h"
#include "forms/variables/variable_cache.h"
#include "tests/host/support/forms_fixture.h"
#include "tests/host/uefi/text_console.h"

namespace {

// VariableOf goes through the question's variableIndex into the shared table, so the tests see the
// record that the parser picked for a question and not what the question's opcode declares.
class ParsedVariables : public FormsTest {
 protected:
  static const VariableRecord& VariableOf(EFI_QUESTION_ID id) { return Variables()[Question(id).variableIndex]; }
  static std::u16string NameOf(EFI_QUESTION_ID id) { return VariableOf(id).name; }

  // A copy and not a reference, so its guid, name and size can be used in declarations whatever
  // parsing does to the table.
  const VariableRecord setup_ = Variables()[VARIDX_SETUP];
};

// The same three stores are declared by two package lists. Store 1 repeats the GUID, name and size
// of the fixed Setup record and lands on that record from both lists. Store 2 is an EFI variable,
// one storage for both lists, so 11 and 21 share an index. Store 3 is reached through the driver
// that owns it, so 12 and 22 keep separate records told apart by their handle.
TEST_F(ParsedVariables, AreSharedOnlyWhereStorageIs) {
  // The base id keeps the two lists' questions apart: 10 gives 10, 11 and 12, and 20 gives 20, 21
  // and 22.
  const auto formset = [&](EFI_QUESTION_ID first) {
    return Ifr()
        .Formset()
        .Varstore(1, setup_.guid, "Setup", setup_.size)
        .EfiVarstore(2, kTestStoreGuid, "Efi", 4, 3)
        .Varstore(3, kTestStoreGuid, "Routed", 6)
        .Form(1)
        .Checkbox({.id = first, .store = 1})
        .End()
        .Checkbox({.id = uint16_t(first + 1), .store = 2})
        .End()
        .Checkbox({.id = uint16_t(first + 2), .store = 3});
  };
  const EFI_HII_HANDLE first = Publish(formset(10));
  const EFI_HII_HANDLE second = Parse(formset(20));

  EXPECT_EQ(Question(10).variableIndex, VARIDX_SETUP);
  EXPECT_EQ(Question(20).variableIndex, VARIDX_SETUP);
  EXPECT_EQ(Question(11).variableIndex, Question(21).variableIndex);
  EXPECT_EQ(VariableOf(11).attributes, 3u);
  EXPECT_EQ(VariableOf(11).flags, kVariableEfiStore);
  EXPECT_EQ(VariableOf(12).handle, first);
  EXPECT_EQ(VariableOf(22).handle, second);
  EXPECT_EQ(VariableOf(22).size, 6);

  uint32_t index = 0;
  // Store ids are unique only within a formset, so the lookup takes a question to say which
  // formset is meant. Store 3 seen from question 20 is the second list's record, and id 4 is
  // declared by neither list.
  EXPECT_EQ(FindVariableByVarstoreId(3, Question(20), index), EFI_SUCCESS);
  EXPECT_EQ(index, Question(22).variableIndex);
  EXPECT_EQ(FindVariableByVarstoreId(4, Question(20), index), EFI_NOT_FOUND);
}

// A form may declare a variable that the fixed table already holds. The question joins the fixed
// record, whose no-write and cache-only flags stay beside the EFI store flag, so the declaration
// does not make the variable writable.
TEST_F(ParsedVariables, ThatAreNeverWrittenStaySo) {
  const VariableRecord fixed = Variables()[VARIDX_DELETE_BOOT_OPTION];
  Parse(Ifr().Formset().EfiVarstore(1, fixed.guid, "DelBootOption", 2).Form(1).OneOf({.id = 1}, 2));
  EXPECT_EQ(Question(1).variableIndex, VARIDX_DELETE_BOOT_OPTION);
  EXPECT_EQ(VariableOf(1).flags, kVariableNoWrite | kVariableCacheOnly | kVariableEfiStore);
}

// In a name/value store the offset field of a question holds the string id of a name, so 10 stands
// for "Speed" and not for byte 10. Questions 11 and 12 therefore get a variable apiece, although
// both name store 2.
TEST_F(ParsedVariables, GiveEachNamedValueItsOwn) {
  const auto formset = [](EFI_QUESTION_ID first) {
    return Ifr()
        .Formset()
        .Varstore(1, kTestStoreGuid, "Buffer", 8)
        .NameValueStore(2, kTestStoreGuid)
        .Form(1)
        .Numeric({.id = first, .store = 1, .offset = 4})
        .End()
        .Numeric({.id = uint16_t(first + 1), .store = 2, .offset = 10}, 2)
        .End()
        .String({.id = uint16_t(first + 2), .store = 2, .offset = 11}, 0, 5);
  };
  // Both lists call string 11 "Label", yet questions 12 and 22 must not share a record, because
  // the values belong to different handles.
  const EFI_HII_HANDLE first = Publish(formset(10), {{10, u"Speed"}, {11, u"Label"}});
  Parse(formset(20), {{10, u"Other"}, {11, u"Label"}});

  EXPECT_EQ(NameOf(10), u"Buffer");
  EXPECT_EQ(NameOf(11), u"Speed");
  EXPECT_EQ(NameOf(12), u"Label");
  EXPECT_EQ(NameOf(21), u"Other");
  EXPECT_EQ(VariableOf(11).size, 2);
  // Five characters at most, two bytes each, make 10 bytes.
  EXPECT_EQ(VariableOf(12).size, 10);
  EXPECT_EQ(VariableOf(12).handle, first);
  EXPECT_NE(Question(12).variableIndex, Question(22).variableIndex);
  // Only the buffer question keeps its declared offset of 4. A named value starts at 0 of its own
  // variable, and using the string id 11 as an offset would point past its 10 bytes.
  EXPECT_EQ(GetQuestionOffset(Question(10)), 4);
  EXPECT_EQ(GetQuestionOffset(Question(12)), 0);
  EXPECT_EQ(GetQuestionOffset(Question(22)), 0);
}

// The raw opcode ends after the attributes, so it brings neither size nor name: the size becomes 0
// and the name comes from string 10, which the question gives as its offset. The second store has
// a name of 90 characters, of which the record keeps 39.
TEST_F(ParsedVariables, ComeFromShortAndLongDeclarationsAlike) {
  Parse(Ifr()
            .Formset()
            .Op(EFI_IFR_VARSTORE_EFI_OP, uint16_t{1}, kTestStoreGuid, uint32_t{7})
            .Varstore(2, kTestStoreGuid, std::string(90, 'n'), 1)
            .Form(1)
            .Checkbox({.id = 1, .store = 1, .offset = 10})
            .End()
            .Checkbox({.id = 2, .store = 2}),
        {{10, u"Named"}});
  EXPECT_EQ(NameOf(1), u"Named");
  EXPECT_EQ(VariableOf(1).size, 0);
  EXPECT_EQ(NameOf(2), std::u16string(39, u'n'));
}

TEST_F(ParsedVariables, KeepQuestionsWithoutStorageOutOfSetup) {
  // A pattern that no default below would write, so one stray byte in Setup shows up in the
  // comparisons at the end.
  const host::Bytes stored(setup_.size, 0x55);
  host::StoreVariable(u"Setup", setup_.guid, stored);
  Parse(Ifr()
            .Formset()
            .EfiVarstore(1, setup_.guid, "Setup", setup_.size)
            .Form(1)
            .OneOf({.id = 1, .store = 0, .offset = 0})
            .Default(0, 1)
            .End()
            .Numeric({.id = 2, .store = 0, .offset = 0xFFFF}, 2)
            .End()
            .Checkbox({.id = 3, .store = 9, .offset = 3}, EFI_IFR_CHECKBOX_DEFAULT)
            .End()
            .Ask(EFI_IFR_REF_OP, {.id = 4, .store = 0})
            .Op(EFI_IFR_DEFAULT_OP, uint16_t{0}, uint8_t{EFI_IFR_TYPE_REF}, EFI_HII_REF{}));
  // The default sets come first, because the load of the cache is handed the standard defaults.
  ASSERT_EQ(LoadDefaultSets(), EFI_SUCCESS);
  ASSERT_EQ(LoadVariableCache(&*StdDefaultsCache), EFI_SUCCESS);

  const auto value = [](EFI_QUESTION_ID id) {
    uint16_t number = 0;
    EXPECT_EQ(GetVariableValue(Question(id).variableIndex, GetQuestionOffset(Question(id)), 2, &number), EFI_SUCCESS);
    return number;
  };
  // Question 1 reads its declared default. Question 2 has none and reads 0, although it declares
  // offset 0xFFFF. Writing 0x1234 to it leaves question 1 at 1, so the two do not overlap.
  EXPECT_EQ(value(1), 1);
  EXPECT_EQ(value(2), 0);
  const uint16_t changed = 0x1234;
  ASSERT_EQ(SetVariableValue(Question(2).variableIndex, GetQuestionOffset(Question(2)), 2, &changed), EFI_SUCCESS);
  EXPECT_EQ(value(1), 1);
  EXPECT_EQ(value(2), changed);
  EXPECT_THAT(VariableCache->Bytes(VARIDX_SETUP), testing::ElementsAreArray(stored));
  EXPECT_THAT(StdDefaultsCache->Bytes(VARIDX_SETUP), testing::ElementsAreArray(stored));
  // Values without a store live in the cache only for the forms to work with, and the flag keeps
  // them from being written out.
  EXPECT_TRUE(VariableOf(2).flags & kVariableNoWrite);
}

TEST_F(ParsedVariables, WarnAtThreeHundredAndGoOn) {
  host::TextConsole console;
  // One more than the fixed records, for the checkbox without a store. Store ids start at this
  // count and end at total - 1, which brings the table to exactly total records.
  const size_t fixedAndSetup = Variables().size() + 1;
  const auto parseUpTo = [&](size_t total) {
    Ifr ifr = Ifr().Formset().Form(1).Checkbox({.store = 0}).End();
    for (uint16_t id = fixedAndSetup; id < total; ++id) ifr.Varstore(id, kTestStoreGuid, std::to_string(id), 1);
    // Withdrawn again, so that the next round does not count these stores as well.
    Withdraw(Parse(ifr));
  };
  // The smaller count has to run first, since the console keeps what was printed. At 300 the
  // message appears, yet store 299 still gets its record: the count is a warning and not a limit.
  parseUpTo(299);
  EXPECT_FALSE(console.Shows(u"Reached ZUL Maximum supported variables"));
  parseUpTo(300);
  EXPECT_TRUE(console.Shows(u"Reached ZUL Maximum supported variables"));
  EXPECT_EQ(std::u16string(Variables().back().name), u"299");
}

}  // namespace
