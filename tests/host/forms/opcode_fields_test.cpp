#include "forms/ifr/opcode_fields.h"

#include "forms/ifr/option_list.h"
#include "string_ids.h"
#include "tests/host/support/forms_fixture.h"

namespace {

using testing::ElementsAre;
using testing::FieldsAre;

constexpr Ifr::Question kQuestion{.id = 5, .offset = 9, .prompt = 20, .help = 21};

TEST(OpcodeFields, GiveEachKindItsOwnAttributes) {
  struct Case {
    Ifr ifr;
    std::array<uint64_t, 7> expected;  // prompt, help, title, minimum, maximum, step, width
  };
  const Case cases[] = {
      {Ifr().Numeric(kQuestion, 1, 1, 2, 3), {20, 21, 0, 1, 2, 3, 1}},
      {Ifr().Numeric(kQuestion, 2, 0x101, 0x202, 0x303), {20, 21, 0, 0x101, 0x202, 0x303, 2}},
      {Ifr().Numeric(kQuestion, 4, 0x10001, 0x20002, 0x30003), {20, 21, 0, 0x10001, 0x20002, 0x30003, 4}},
      {Ifr().Numeric(kQuestion, 8, 1ull << 40, UINT64_MAX, 7), {20, 21, 0, 1ull << 40, UINT64_MAX, 7, 8}},
      {Ifr().OneOf(kQuestion, 4), {20, 21, 0, 0, 0, 0, 4}},
      {Ifr().Checkbox(kQuestion), {20, 21, 0, 0, 0, 0, 1}},
      {Ifr().String(kQuestion, 2, 200), {20, 21, 0, 2, 200, 0, 400}},
      {Ifr().Password(kQuestion, 3, 300), {20, 21, 0, 3, 300, 0, 600}},
      {Ifr().Password(kQuestion, 0, 0x8001), {20, 21, 0, 0, 0x8001, 0, 0xFFFE}},
      {Ifr().Date(kQuestion), {20, 21, 0, 0, 0, 0, 4}},
      {Ifr().Time(kQuestion), {20, 21, 0, 0, 0, 0, 3}},
      {Ifr().OrderedList(kQuestion, 5), {20, 21, 0, 0, 0, 0, 0}},
      {Ifr().Text(20, 21), {0, 21, 0, 0, 0, 0, 0}},
      {Ifr().Subtitle(20), {0, 0, 20, 0, 0, 0, 0}},
      {Ifr().Form(1, 20), {0, 0, 20, 0, 0, 0, 0}},
      {Ifr().Formset(), {0, 0, Ifr::kFormsetTitle, 0, 0, 0, 0}},
      // Cut off behind its minimum: the rest must not come from the next opcode.
      {Ifr().Ask(EFI_IFR_NUMERIC_OP, kQuestion, uint8_t{1}, uint16_t{4}).Number(UINT64_MAX), {20, 21, 0, 4, 0, 0, 2}},
  };
  for (Case test : cases) {
    const IfrOpcode* op = test.ifr.FirstOpcode();
    const std::array<uint64_t, 7> actual = {GetPromptStringId(op),  GetHelpStringId(op),    GetTitleStringId(op),
                                            GetQuestionMinimum(op), GetQuestionMaximum(op), GetQuestionStep(op),
                                            GetQuestionWidth(op)};
    EXPECT_EQ(actual, test.expected) << "opcode " << int{op->OpCode};
  }
}

TEST(OpcodeFields, EnclosingValueIsThatOfTheLastSuppressIf) {
  const auto valueAroundText = [](Ifr ifr) {
    const IfrOpcode* condition = ifr.FirstOpcode();
    const IfrOpcode* text = condition;
    while (text->OpCode != EFI_IFR_TEXT_OP) text = NextOpcode(text);
    return GetEnclosingEqIdValue(condition, text);
  };
  EXPECT_EQ(valueAroundText(Ifr().SuppressIf().EqIdVal(1, 4).Text()), 4);
  EXPECT_EQ(valueAroundText(Ifr().SuppressIf().EqIdVal(1, 4).SuppressIf().EqIdVal(1, 5).Text()), 5);
  EXPECT_EQ(valueAroundText(Ifr().GrayOutIf().EqIdVal(1, 4).Text()), std::nullopt);
  EXPECT_EQ(valueAroundText(Ifr().SuppressIf().EqIdVal(1, 4).End().Text()), std::nullopt);
  EXPECT_EQ(valueAroundText(Ifr().SuppressIf().True().Text().End().EqIdVal(1, 4)), std::nullopt);
}

class Options : public FormsTest {
 protected:
  static Ifr Form() { return Ifr().Formset().Varstore(1, kTestStoreGuid, "Store", 16).Form(1); }
};

TEST_F(Options, LeaveOutThoseThatTheirConditionHides) {
  Parse(Form()
            .OneOf({.id = 1, .flags = EFI_IFR_FLAG_CALLBACK}, 4)
            .SuppressIf()
            .True()
            .Option(10, 1, 1)
            .SuppressIf()
            .False()
            .Option(11, 2, 1)
            .End()
            .Option(12, 3, 1)
            .End()
            .Option(13, 0x12345678, 4)
            .SuppressIf()
            .False()
            .Option(14, 5, 4)
            .SuppressIf()
            .True()
            .Option(15, 6, 4)
            .End(2)
            .Option(16, 7, 4)
            .End()
            .OneOf({.id = 2})
            .Option(17, 8));
  QuestionOptions list;
  ASSERT_EQ(GetOptionList(Question(1), list), EFI_SUCCESS);
  EXPECT_THAT(list.options, ElementsAre(FieldsAre(13, 0x12345678), FieldsAre(14, 5), FieldsAre(16, 7)));
  EXPECT_TRUE(list.interactive);
  EXPECT_EQ(list.questionId, 1);
  EXPECT_THAT(*GetOptionValueWidth(Question(1)), FieldsAre(EFI_IFR_TYPE_NUM_SIZE_32, 4));
}

TEST_F(Options, OfACheckBoxAreTheProgramsOwn) {
  const EFI_HII_HANDLE handle = Parse(Form().Checkbox({.id = 1}).Option(10, 7));
  QuestionOptions list;
  ASSERT_EQ(GetOptionList(Question(1), list), EFI_SUCCESS);
  EXPECT_THAT(list.options, ElementsAre(FieldsAre(STR_DISABLED, 0), FieldsAre(STR_ENABLED, 1)));
  EXPECT_NE(list.handle, handle);
  EXPECT_EQ(Text(list.handle, STR_ENABLED), u"Enabled");
}

}  // namespace
