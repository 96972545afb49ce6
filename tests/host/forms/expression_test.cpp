#include "forms/expression/evaluator.h"
#include "forms/strings/hii_strings.h"
#include "lib/text.h"
#include "tests/host/support/form_driver_fixture.h"

namespace {

// One element of a postfix expression: a number, a text, a truth value or an opcode.
struct Term {
  Term(int number) : Term(uint64_t(number)) {}
  Term(uint64_t number) : write([=](Ifr& ifr, EFI_HII_HANDLE) { ifr.Number(number); }) {}
  Term(bool truth) : Term(truth ? EFI_IFR_TRUE_OP : EFI_IFR_FALSE_OP) {}
  Term(const CHAR16* text)
      : write([=](Ifr& ifr, auto strings) { ifr.Op(EFI_IFR_STRING_REF1_OP, AddStringAllLanguages(strings, text)); }) {}
  template <class... Fields>
  Term(decltype(EFI_IFR_END_OP) code, Fields... fields) : write([=](Ifr& ifr, auto) { ifr.Op(code, fields...); }) {}

  std::function<void(Ifr&, EFI_HII_HANDLE)> write;
};

struct Case {
  std::vector<Term> terms;
  std::string expected;  // a number, true, false, undefined, 'text', or one of the failures below
};

std::string Failure(EFI_STATUS status) { return "error " + std::to_string(status & ~kErrorBit); }

const std::string kInvalid = Failure(EFI_INVALID_PARAMETER);
const std::string kUnsupported = Failure(EFI_UNSUPPORTED);
const std::string kNotFound = Failure(EFI_NOT_FOUND);
const std::string kAllOnes = std::to_string(UINT64_MAX);
const Term kMissingText{EFI_IFR_STRING_REF1_OP, uint16_t{9000}};
constexpr uint64_t k2To32 = uint64_t{1} << 32;

constexpr uint8_t Byte(int value) { return value; }
constexpr uint16_t Word(int value) { return value; }

class Expression : public FormDriverTest {
 protected:
  Ifr ThreeQuestions() {
    Ifr forms = DriverForm({3, 0x34, 0x12, 3});
    return forms.Numeric({.id = 1}).End().Numeric({.id = 2, .offset = 1}, 2).End();
  }

  // As a condition of question 1.
  EFI_STATUS Evaluate(Ifr& condition) {
    ControlRecord control = Question(1);
    control.condition = condition.FirstOpcode();
    return EvaluateExpression(control, value, consumed);
  }

  std::string Describe(EFI_STATUS status) {
    if (EFI_ERROR(status)) return Failure(status);
    if (value.IsString()) return "'" + host::ToUtf8(host::HiiString(driver.Handle(), value.StringId())) + "'";
    if (value.IsBoolean()) return value.payload ? "true" : "false";
    return value.IsUndefined() ? "undefined" : std::to_string(value.payload);
  }

  void Check(const std::vector<Case>& cases) {
    for (const Case& tried : cases) {
      Ifr condition = Ifr().SuppressIf();
      for (const Term& term : tried.terms) term.write(condition, driver.Handle());
      EXPECT_EQ(Describe(Evaluate(condition)), tried.expected) << "case " << &tried - cases.data();
    }
  }

  IfrValue value;
  UINTN consumed = 0;
};

TEST_F(Expression, Numbers) {
  Open(ThreeQuestions());
  Check({
      {{}, Failure(EFI_ACCESS_DENIED)},
      {{1, EFI_IFR_ADD_OP}, Failure(EFI_ACCESS_DENIED)},
      {{1, 2}, kInvalid},
      {{EFI_IFR_VERSION_OP}, "561"},
      {{{EFI_IFR_UINT8_OP, Byte(200)}, {EFI_IFR_UINT16_OP, Word(1000)}, EFI_IFR_ADD_OP}, "1200"},
      {{{EFI_IFR_UINT32_OP, Byte(7)}}, "0"},  // cut short
      {{EFI_IFR_ZERO_OP, EFI_IFR_ONE_OP, EFI_IFR_SUBTRACT_OP}, kAllOnes},
      {{k2To32, 2, EFI_IFR_MULTIPLY_OP}, "8589934592"},
      {{2, k2To32 + 1, EFI_IFR_MULTIPLY_OP}, "2"},
      {{17, k2To32 + 5, EFI_IFR_DIVIDE_OP}, "3"},
      {{17, 5, EFI_IFR_MODULO_OP}, "2"},
      {{17, k2To32, EFI_IFR_DIVIDE_OP}, kInvalid},
      {{17, 0, EFI_IFR_MODULO_OP}, kInvalid},
      {{1, 67, EFI_IFR_SHIFT_LEFT_OP}, "8"},
      {{EFI_IFR_ONES_OP, 62, EFI_IFR_SHIFT_RIGHT_OP}, "3"},
      {{12, 10, EFI_IFR_BITWISE_AND_OP, true, EFI_IFR_BITWISE_OR_OP}, "9"},
      {{0, EFI_IFR_BITWISE_NOT_OP}, kAllOnes},
      {{u"1", 1, EFI_IFR_ADD_OP}, kInvalid},
      {{6, EFI_IFR_DUP_OP, EFI_IFR_MULTIPLY_OP}, "36"},
  });
}

TEST_F(Expression, LogicAndComparison) {
  Open(ThreeQuestions());
  Check({
      {{true, false, EFI_IFR_AND_OP}, "false"},
      {{true, false, EFI_IFR_OR_OP, EFI_IFR_NOT_OP}, "false"},
      {{1, false, EFI_IFR_AND_OP}, kInvalid},
      {{true, 1, 2, EFI_IFR_CONDITIONAL_OP}, "2"},
      {{false, 1, 2, EFI_IFR_CONDITIONAL_OP}, "1"},
      {{1, 1, 2, EFI_IFR_CONDITIONAL_OP}, kInvalid},
      {{true, 1, EFI_IFR_EQUAL_OP}, "true"},
      {{2, 1, EFI_IFR_NOT_EQUAL_OP}, "true"},
      {{2, 1, EFI_IFR_GREATER_THAN_OP}, "true"},
      {{EFI_IFR_ONES_OP, 0, EFI_IFR_GREATER_THAN_OP}, "false"},
      {{1, 1, EFI_IFR_GREATER_EQUAL_OP}, "true"},
      {{1, 1, EFI_IFR_LESS_THAN_OP}, "false"},
      {{1, 1, EFI_IFR_LESS_EQUAL_OP}, "true"},
      {{u"abc", u"abc", EFI_IFR_EQUAL_OP}, "true"},
      {{u"ab", u"abc", EFI_IFR_LESS_THAN_OP}, "true"},
      {{u"1", 1, EFI_IFR_EQUAL_OP}, kInvalid},
      {{u"1", kMissingText, EFI_IFR_EQUAL_OP}, kInvalid},
      {{EFI_IFR_UNDEFINED_OP, 0, EFI_IFR_EQUAL_OP}, kInvalid},
  });
}

TEST_F(Expression, Texts) {
  Open(ThreeQuestions(), {{5, u"five"}});
  const Term find{EFI_IFR_FIND_OP, Byte(0)};
  const Term untilOutside{EFI_IFR_SPAN_OP, Byte(1)};
  Check({
      {{u"aB", EFI_IFR_TO_UPPER_OP, u"Cd", EFI_IFR_TO_LOWER_OP, EFI_IFR_CATENATE_OP}, "'ABcd'"},
      {{kMissingText, EFI_IFR_TO_UPPER_OP}, kNotFound},
      {{u"a", 1, EFI_IFR_CATENATE_OP}, kUnsupported},
      {{kMissingText, u"a", EFI_IFR_CATENATE_OP}, kNotFound},
      {{u"s*P", u"setup", EFI_IFR_MATCH_OP}, "true"},
      {{u"setup", u"s*P", EFI_IFR_MATCH_OP}, "false"},
      {{u"four", EFI_IFR_LENGTH_OP}, "4"},
      {{kMissingText, EFI_IFR_LENGTH_OP}, kInvalid},
      {{u"abcdef", 2, 3, EFI_IFR_MID_OP}, "'cde'"},
      {{u"abcdef", 4, EFI_IFR_ONES_OP, EFI_IFR_MID_OP}, "'ef'"},
      {{u"abcdef", 7, 1, EFI_IFR_MID_OP}, "''"},
      {{u"abAbab", u"ab", 1, find}, "4"},
      {{u"abAbab", u"aB", 1, {EFI_IFR_FIND_OP, Byte(1)}}, "2"},
      {{u"ab", u"", 2, find}, kAllOnes},
      {{u"ab", u"a", 0, {EFI_IFR_FIND_OP, Byte(2)}}, kUnsupported},
      {{u"a, b,c, d", u", ", 1, EFI_IFR_TOKEN_OP}, "'b,c'"},
      {{u"a,b", u",", 2, EFI_IFR_TOKEN_OP}, "''"},
      {{u"a,b", u"", EFI_IFR_ONES_OP, EFI_IFR_TOKEN_OP}, "''"},
      {{u"1ab3", u"AZ09", 1, {EFI_IFR_SPAN_OP, Byte(0)}}, "3"},
      {{u"12x", u"09", 0, untilOutside}, "2"},
      {{u"12", u"09", 0, untilOutside}, "2"},
      {{u"12", u"09", 2, untilOutside}, kUnsupported},
      {{5, EFI_IFR_STRING_REF2_OP}, "'five'"},
      {{9000, EFI_IFR_STRING_REF2_OP, EFI_IFR_LENGTH_OP}, "0"},
      {{0x10005, EFI_IFR_STRING_REF2_OP}, kNotFound},
  });
}

TEST_F(Expression, Conversions) {
  Open(ThreeQuestions());
  Check({
      {{255, {EFI_IFR_TO_STRING_OP, Byte(3)}}, "'FF'"},
      {{uint64_t{1} << 63, {EFI_IFR_TO_STRING_OP, Byte(0)}}, "'-9223372036854775808'"},
      {{255, {EFI_IFR_TO_STRING_OP, Byte(4)}}, kUnsupported},
      {{true, {EFI_IFR_TO_STRING_OP, Byte(0)}}, "'True'"},
      {{u"port 0x1f", EFI_IFR_TO_UINT_OP}, "31"},
      {{u"123", EFI_IFR_TO_UINT_OP}, "0"},
      {{u"0x10000000000000000", EFI_IFR_TO_UINT_OP}, Failure(EFI_BUFFER_TOO_SMALL)},
      {{EFI_IFR_UNDEFINED_OP, EFI_IFR_TO_UINT_OP}, kUnsupported},
      {{256, EFI_IFR_TO_BOOLEAN_OP}, "true"},
      {{u"false", EFI_IFR_TO_BOOLEAN_OP}, "false"},
      {{u"TRUE", EFI_IFR_TO_BOOLEAN_OP}, "undefined"},
  });
}

TEST_F(Expression, QuestionsAndRules) {
  Ifr forms = DriverForm({3, 0x34, 0x12, 3});
  forms.Open(EFI_IFR_RULE_OP, Byte(2)).EqIdVal(1, 3).End();  // has the id of a question, and comes first
  forms.Open(EFI_IFR_RULE_OP, Byte(8)).Op(EFI_IFR_NOT_OP).End();
  forms.Numeric({.id = 1}).End().Numeric({.id = 2, .offset = 1}, 2).End(2);
  Open(forms.Form(2).Numeric({.id = 3, .offset = 3}).End().Open(EFI_IFR_RULE_OP, Byte(9)).True());
  Check({
      {{EFI_IFR_THIS_OP}, "3"},
      {{{EFI_IFR_QUESTION_REF1_OP, Word(2)}}, "4660"},
      {{3, EFI_IFR_QUESTION_REF2_OP}, "3"},
      {{2, EFI_IFR_QUESTION_REF3_OP}, "4660"},
      {{0x10002, EFI_IFR_QUESTION_REF2_OP}, kNotFound},
      {{{EFI_IFR_EQ_ID_VAL_OP, Word(99), Word(0)}}, "true"},
      {{{EFI_IFR_EQ_ID_ID_OP, Word(1), Word(3)}}, "true"},
      {{{EFI_IFR_EQ_ID_ID_OP, Word(1), Word(2)}}, "false"},
      {{{EFI_IFR_EQ_ID_VAL_LIST_OP, Word(1), Word(2), Word(7), Word(3)}}, "true"},
      {{{EFI_IFR_EQ_ID_VAL_LIST_OP, Word(1), Word(1), Word(7), Word(3)}}, "false"},
      {{{EFI_IFR_EQ_ID_VAL_LIST_OP, Word(99), Word(0xFFFF), Word(7)}}, "false"},
      {{true, {EFI_IFR_RULE_REF_OP, Byte(2)}, EFI_IFR_AND_OP}, "true"},
      {{true, {EFI_IFR_RULE_REF_OP, Byte(8)}}, Failure(EFI_ACCESS_DENIED)},
      {{{EFI_IFR_RULE_REF_OP, Byte(9)}}, kNotFound},
  });
}

TEST_F(Expression, ReachesAnotherDriverByFormsetOrDevicePath) {
  constexpr EFI_GUID kOther = "77777777-2222-4333-8444-555555555555"_guid;
  FakeFormDriver other(2);
  other.store = {42};
  other.Publish(Ifr().Formset(kOther).Varstore(1, kOther, "Other", 1).Form(1).Numeric({.id = 2}));
  EFI_DEVICE_PATH_TO_TEXT_PROTOCOL converter{};
  host::Implement(converter.ConvertDevicePathToText, [&](const EFI_DEVICE_PATH_PROTOCOL* path, BOOLEAN, BOOLEAN) {
    return DuplicateString(host::DevicePath(path) == other.Path() ? u"Card" : u"Board").release();
  });
  host::Install(&converter);
  Open(ThreeQuestions(), {{5, u"Card"}, {6, u"Nowhere"}});
  Check({
      {{2, {EFI_IFR_QUESTION_REF3_OP, Word(0), kOther}}, "42"},
      {{2, {EFI_IFR_QUESTION_REF3_OP, Word(5)}}, "42"},
      {{2, {EFI_IFR_QUESTION_REF3_OP, Word(6), EFI_GUID{}}}, "4660"},
      {{2, {EFI_IFR_QUESTION_REF3_OP, Word(5)}, 2, EFI_IFR_QUESTION_REF3_OP, EFI_IFR_ADD_OP}, "4702"},
  });
}

TEST_F(Expression, HostileExpressionsEnd) {
  Ifr forms = ThreeQuestions();
  forms.Open(EFI_IFR_RULE_OP, Byte(100)).Op(EFI_IFR_RULE_REF_OP, Byte(100)).End();
  forms.Open(EFI_IFR_RULE_OP, Byte(0)).True().End();
  for (uint8_t rule = 1; rule <= 12; ++rule) {
    forms.Open(EFI_IFR_RULE_OP, rule).True();
    for (int use = 0; use < 10; ++use) forms.Op(EFI_IFR_RULE_REF_OP, Byte(rule - 1)).Op(EFI_IFR_AND_OP);
    forms.End();
  }
  Open(forms);
  std::vector<Term> doubling{u"x"};
  for (int step = 0; step < 64; ++step) doubling.insert(doubling.end(), {EFI_IFR_DUP_OP, EFI_IFR_CATENATE_OP});
  Check({
      {{{EFI_IFR_RULE_REF_OP, Byte(100)}}, Failure(EFI_ABORTED)},
      {{{EFI_IFR_RULE_REF_OP, Byte(12)}}, Failure(EFI_ABORTED)},
      {doubling, Failure(EFI_BAD_BUFFER_SIZE)},
      {{{EFI_IFR_RULE_REF_OP, Byte(3)}}, "true"},
  });
}

TEST_F(Expression, TellsHowFarItRead) {
  Open(ThreeQuestions());
  const std::pair<Ifr, UINTN> cases[] = {
      {Ifr().SuppressIf().EqIdVal(1, 3).Text(), 8},
      {Ifr().SuppressIf().Open(EFI_IFR_TRUE_OP).Op(EFI_IFR_NOT_OP).End().Text(), 8},
      {Ifr().InconsistentIf().Number(1).Op(EFI_IFR_NOT_OP).End(), 14},
      {Ifr().OneOf({}).True(), 0},
  };
  for (auto [ifr, expected] : cases) {
    Evaluate(ifr);
    EXPECT_EQ(consumed, expected);
  }
  Ifr scoped = cases[1].first;
  EXPECT_EQ(GetConditionSkipLength(scoped.FirstOpcode()), 8);
  EXPECT_EQ(GetConditionSkipLength(Ifr().GrayOutIf().True().True().FirstOpcode()), 4);
  EXPECT_EQ(GetConditionSkipLength(Ifr().Text().FirstOpcode()), 0);
}

}  // namespace
