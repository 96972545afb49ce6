#include "forms/questions/conditions.h"

#include <random>

#include "base/state.h"
#include "forms/ifr/option_list.h"
#include "forms/variables/exit_actions.h"
#include "tests/host/support/form_driver_fixture.h"

namespace {

using enum ConditionCode;
using host::Bytes;
using testing::ElementsAre;

class Conditions : public FormDriverTest {
 protected:
  static ConditionCode CodeOf(EFI_QUESTION_ID id) { return EvaluateControlCondition(Question(id)); }
  static const PageRecord& PageOf(EFI_QUESTION_ID id) { return *FindPage(Question(id).pageId); }
};

TEST_F(Conditions, FollowTheCacheAndHidingBeatsGreying) {
  Ifr forms = DriverForm({0, 0});
  forms.Checkbox({.id = 1}).End().Checkbox({.id = 2, .offset = 1}).End();
  forms.GrayOutIf().EqIdVal(1, 1);
  forms.Open(EFI_IFR_DISABLE_IF_OP).EqIdVal(2, 1).Checkbox({.id = 3}).End(2);
  forms.SuppressIf().Number(1).Op(EFI_IFR_NOT_OP).Checkbox({.id = 4}).End(2);  // fails, so counts as false
  Open(forms);
  EXPECT_EQ(CodeOf(3), None);
  SetCached(2, 1);
  EXPECT_EQ(CodeOf(3), Suppressed);
  EXPECT_EQ(CodeOf(4), None);
  SetCached(1, 1);
  EXPECT_EQ(CodeOf(3), Suppressed);
  EXPECT_EQ(CodeOf(4), GrayedOut);
}

TEST_F(Conditions, AreFoundInsideASubtitleAndNotBehindTheControl) {
  Ifr forms = DriverForm({0});
  forms.SuppressIf().False().Open(EFI_IFR_SUBTITLE_OP, EFI_IFR_STATEMENT_HEADER{}, uint8_t{0});
  forms.Checkbox({.id = 1}).End().GrayOutIf().True().Checkbox({.id = 2}).End(3);
  Open(forms.SuppressIf().True().Checkbox({.id = 3}));
  EXPECT_EQ(CodeOf(1), None);
  EXPECT_EQ(CodeOf(2), GrayedOut);
}

// Far from the outermost condition an index takes over from the walk; a plain model checks both.
TEST_F(Conditions, AgreeWithAModelThroughALongNestedForm) {
  std::mt19937 random(7);
  Ifr forms = DriverForm({0});
  std::vector<ConditionCode> open;
  std::vector<ConditionCode> expected;
  while (expected.size() < 1500) {
    const auto step = random() % 8;
    const bool truth = random() % 6 == 0;
    if (step < 2 && open.size() < 12) {
      (step ? forms.SuppressIf() : forms.GrayOutIf()).Open(truth ? EFI_IFR_FALSE_OP : EFI_IFR_TRUE_OP);
      forms.Op(EFI_IFR_NOT_OP).End();
      open.push_back(!truth ? None : step ? Suppressed : GrayedOut);
    } else if (step < 4 && !open.empty()) {
      forms.End();
      open.pop_back();
    } else {
      const auto has = [&](ConditionCode code) { return std::count(open.begin(), open.end(), code) > 0; };
      expected.push_back(has(Suppressed) ? Suppressed : has(GrayedOut) ? GrayedOut : None);
      forms.Checkbox({.id = uint16_t(expected.size())}).End();
    }
  }
  Open(forms);
  for (size_t id = expected.size(); id > 0; --id) ASSERT_EQ(CodeOf(id), expected[id - 1]) << id;
}

TEST_F(Conditions, IgnoreScopesBeyondTheFiftieth) {
  Ifr forms = DriverForm({0});
  for (int depth = 1; depth < 50; ++depth) forms.SuppressIf().False();
  forms.GrayOutIf().True();
  for (int depth = 0; depth < 100; ++depth) forms.SuppressIf().True();
  Open(forms.Checkbox({.id = 1}).End(102).Checkbox({.id = 2}));
  EXPECT_EQ(CodeOf(1), GrayedOut);
  EXPECT_EQ(CodeOf(2), None);
}

TEST_F(Conditions, AccessBitsReplaceThem) {
  Open(DriverForm({0}).SuppressIf().True().Checkbox({.id = 1}).End().Checkbox({.id = 2}).End().Checkbox({.id = 3}));
  for (const uint32_t bits : {1, 2, 3}) Question(bits).flags |= bits << kControlAccessShift;
  AccessLevel = Access::User;
  EXPECT_THAT((std::array{CodeOf(1), CodeOf(2), CodeOf(3)}), ElementsAre(None, GrayedOut, Suppressed));
  AccessLevel = Access::Full;
  EXPECT_THAT((std::array{CodeOf(1), CodeOf(2), CodeOf(3)}), ElementsAre(None, None, None));
}

TEST_F(Conditions, HideSingleOptions) {
  Open(DriverForm({1}).OneOf({.id = 1}).Option(5, 0).SuppressIf().EqIdVal(1, 1).Option(6, 1).End().Option(7, 2));
  QuestionOptions list;
  ASSERT_EQ(GetOptionList(Question(1), list), EFI_SUCCESS);
  ASSERT_EQ(list.options.size(), 2);
  EXPECT_EQ(list.options[1].value, 2);
}

TEST_F(Conditions, ChecksSeeTheirOwnQuestionAndShowItsMessage) {
  Ifr forms = DriverForm(Bytes(10));
  forms.Text().Numeric({.id = 1}).NoSubmitIf(5).False().End();
  forms.InconsistentIf(5).Op(EFI_IFR_THIS_OP).Number(9).Op(EFI_IFR_GREATER_THAN_OP).End(2);
  forms.String({.id = 2, .offset = 2}, 0, 4);
  forms.InconsistentIf(6).Op(EFI_IFR_THIS_OP).Op(EFI_IFR_LENGTH_OP).Number(3).Op(EFI_IFR_LESS_THAN_OP);
  Open(forms, {{5, u"Too large"}, {6, u"Too short"}});

  SetCached(1, 10);
  EXPECT_FALSE(CheckInconsistentIf(PageOf(1))) << "nobody could show the message";
  RecordBoxes();
  EXPECT_TRUE(CheckInconsistentIf(PageOf(1)));
  SetCached(1, 9);
  EXPECT_FALSE(CheckInconsistentIf(PageOf(1))) << "an empty text is not checked";
  SetCached(2, 0x0062'0061);
  EXPECT_TRUE(CheckInconsistentIf(PageOf(1)));
  SetCached(2, 0x0064'0063'0062'0061);
  EXPECT_FALSE(CheckInconsistentIf(PageOf(1)));
  EXPECT_THAT(boxes, ElementsAre(Box{u"Inconsistency error", u"Too large"}, Box{u"Inconsistency error", u"Too short"}));
}

TEST_F(Conditions, ATrueNoSubmitIfStopsTheSave) {
  Open(DriverForm({0}).End().Form(2).Numeric({.id = 1}).NoSubmitIf(5).EqIdVal(1, 13), {{5, u"Unlucky"}});
  RecordBoxes();
  SetCached(1, 13);
  EXPECT_TRUE(SaveAllVariables().Refused());
  EXPECT_THAT(boxes, ElementsAre(Box{u"Submit error", u"Unlucky"}));
  EXPECT_EQ(driver.store, Bytes{0});

  SetCached(1, 14);
  EXPECT_TRUE(SaveAllVariables());
  EXPECT_EQ(driver.store, Bytes{14});
}

TEST_F(Conditions, ExpressionDefaultsTakeTheWidthOfTheQuestion) {
  Ifr forms = DriverForm({4, 0, 0});
  forms.Numeric({.id = 1}).End().Numeric({.id = 2, .offset = 1}, 2).Default(1, 7, 2);
  forms.Open(EFI_IFR_DEFAULT_OP, uint16_t{0}, uint8_t{EFI_IFR_TYPE_OTHER}).Open(EFI_IFR_VALUE_OP);
  Open(forms.Op(EFI_IFR_QUESTION_REF1_OP, uint16_t{1}).Number(0x100).Op(EFI_IFR_ADD_OP));
  Bytes buffer(4, 0xEE);
  EXPECT_EQ(GetExpressionDefault(Question(1), buffer), 0);
  EXPECT_EQ(GetExpressionDefault(Question(2), buffer), 2);
  EXPECT_EQ(buffer, (Bytes{4, 1, 0xEE, 0xEE}));
}

TEST_F(Conditions, TheExpressionDefaultOfAStringIsItsText) {
  Ifr forms = DriverForm(Bytes(6)).String({.id = 1}, 0, 3);
  forms.Open(EFI_IFR_DEFAULT_OP, uint16_t{0}, uint8_t{EFI_IFR_TYPE_OTHER}).Open(EFI_IFR_VALUE_OP);
  Open(forms.Op(EFI_IFR_STRING_REF1_OP, uint16_t{5}), {{5, u"ab"}});
  Bytes buffer(7, 0xEE);
  EXPECT_EQ(GetExpressionDefault(Question(1), buffer), 6);
  EXPECT_EQ(buffer, (Bytes{'a', 0, 'b', 0, 0, 0, 0xEE}));
}

TEST_F(Conditions, ReadAndWriteExpressionsTranslateTheValue) {
  driver.store = {0, 17, 0};
  Ifr forms = Ifr().Formset().Varstore(1, kDriverStoreGuid, "Nv", 3);
  forms.Open(EFI_IFR_FORM_MAP_OP, uint16_t{1}, uint16_t{0}, EFI_HII_STANDARD_FORM_GUID).Numeric({.id = 1});
  // The question is byte 1 modulo 5, mapped 1 to 10 and 2 to 20; byte 2 is the question plus 1.
  forms.Op(EFI_IFR_READ_OP).Open(EFI_IFR_GET_OP, uint16_t{1}, uint16_t{1}, uint8_t{0}).Number(5).Op(EFI_IFR_MODULO_OP);
  forms.Open(EFI_IFR_MAP_OP).Number(1).Number(10);
  forms.Open(EFI_IFR_ONE_OP).Number(1).Op(EFI_IFR_ADD_OP).End().Number(20).End(2);
  forms.Op(EFI_IFR_WRITE_OP).Open(EFI_IFR_THIS_OP).Number(1).Op(EFI_IFR_ADD_OP);
  forms.Op(EFI_IFR_SET_OP, uint16_t{1}, uint16_t{2}, uint8_t{0}).End(2);
  Open(forms.Numeric({.id = 2, .offset = 1}));

  CodeOf(1);
  EXPECT_EQ(CachedStore(1), (Bytes{20, 17, 21}));
  SetCached(2, 3);  // which nothing maps
  CodeOf(1);
  EXPECT_EQ(CachedStore(1), (Bytes{20, 3, 21}));
}

}  // namespace
