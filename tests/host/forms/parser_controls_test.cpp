// The controls that the parser makes of a form.
#include "forms/ifr/opcode_fields.h"
#include "platform/bytes.h"
#include "tests/host/support/forms_fixture.h"

namespace {

using host::Bytes;
using testing::ElementsAre;

constexpr EFI_GUID kSwitchGuid = "7FDE1BF0-D936-4E50-AEF6-56A16D461CB6"_guid;

class ParsedControls : public FormsTest {
 protected:
  static Ifr Formset() { return Ifr().Formset().Varstore(1, kTestStoreGuid, "Store", 64); }
  static Ifr Form() { return Formset().Form(1); }

  static std::span<ControlRecord* const> Controls(EFI_FORM_ID form = 1) { return PageControls(Page(form)); }

  // The first control of a formset that is parsed alone.
  const ControlRecord& Only(const Ifr& ifr, const Strings& strings = {}) {
    Withdraw(std::exchange(last_, nullptr));
    last_ = Parse(ifr, strings);
    return *Controls()[0];
  }

  static Bytes Copy(ByteView bytes) { return {bytes.begin(), bytes.end()}; }

 private:
  EFI_HII_HANDLE last_ = nullptr;
};

TEST_F(ParsedControls, ComeInTheOrderOfTheirOpcodes) {
  Parse(Form()
            .Open(EFI_IFR_SUBTITLE_OP, uint16_t{9}, uint16_t{0}, uint8_t{0})
            .Text(10, 11)
            .Ref(1)
            .End()
            .OneOf({.id = 1, .prompt = 12, .help = 13})
            .Option(0, 0)
            .Option(0, 1)
            .End()
            .Checkbox({.id = 2})
            .End()
            .Checkbox({.id = 3})
            .Op(EFI_IFR_GUID_OP, kSwitchGuid)
            .End()
            .Numeric({.id = 4})
            .NoSubmitIf()
            .True()
            .End()
            .InconsistentIf()
            .True()
            .End(2)
            .String({.id = 5}, 0, 4)
            .End()
            .Password({.id = 6}, 0, 4)
            .End()
            .OrderedList({.id = 7}, 2)
            .End()
            .Date({.id = 8})
            .End()
            .Time({.id = 9})
            .End()
            .Action({.id = 10})
            .End()
            .Op(EFI_IFR_RESET_BUTTON_OP, uint16_t{0}, uint16_t{0}, uint16_t{1})
            .Open(EFI_IFR_RULE_OP, uint8_t{77})
            .True()
            .End()
            .Op(EFI_IFR_MODAL_TAG_OP));
  using T = ControlType;
  std::vector<std::pair<ControlType, int>> found;
  for (const ControlRecord* control : Controls()) {
    EXPECT_EQ(control->position, found.size());
    EXPECT_EQ(control->pageId, 1);
    EXPECT_EQ(control->targetPageId, control->type == T::Reference ? 1 : kNoPage);
    found.emplace_back(control->type, control->questionId);
  }
  const decltype(found) expected = {{T::Subtitle, 0},       {T::Text, 0},   {T::Reference, 0}, {T::OneOf, 1},
                                    {T::Checkbox, 2},       {T::Switch, 3}, {T::Numeric, 4},   {T::NoSubmitIf, 0},
                                    {T::InconsistentIf, 0}, {T::String, 5}, {T::Password, 6},  {T::OrderedList, 7},
                                    {T::Date, 8},           {T::Time, 9},   {T::Action, 10},   {T::ResetButton, 0},
                                    {T::Rule, 77},          {T::None, 0}};
  ASSERT_EQ(found, expected);

  const auto texts = [](int i) { return std::pair<int, int>(Controls()[i]->prompt, Controls()[i]->help); };
  EXPECT_THAT((std::array{texts(0), texts(1), texts(3)}),
              ElementsAre(std::pair(9, 0), std::pair(10, 11), std::pair(12, 13)));
  EXPECT_EQ(Question(2).scopeOpcodesBefore, 2);
  EXPECT_EQ(Controls()[8]->opcode, nullptr);
  EXPECT_TRUE(IsOpcode(Controls()[8]->condition, EFI_IFR_INCONSISTENT_IF_OP));
  EXPECT_TRUE(IsOpcode(Controls()[16]->condition, EFI_IFR_TRUE_OP));
  EXPECT_TRUE(Page(1).flags & kPageModal);
}

TEST_F(ParsedControls, KnowTheOutermostConditionAroundThem) {
  Parse(Form()
            .GrayOutIf()
            .True()
            .SuppressIf()
            .True()
            .Checkbox({.id = 1})
            .End(2)
            .Checkbox({.id = 2})
            .End(2)
            .Checkbox({.id = 3})
            .End(2)
            .Open(EFI_IFR_DISABLE_IF_OP)
            .True()
            .Form(2)
            .SuppressIf()
            .True()
            .Checkbox({.id = 4})
            .End(4)
            .Form(3)
            .Checkbox({.id = 5}));
  EXPECT_TRUE(IsOpcode(Question(1).condition, EFI_IFR_GRAY_OUT_IF_OP));
  EXPECT_EQ(Question(2).condition, Question(1).condition);
  EXPECT_EQ(Question(3).condition, nullptr);
  EXPECT_TRUE(IsOpcode(Question(4).condition, EFI_IFR_DISABLE_IF_OP));
  EXPECT_EQ(Question(5).condition, nullptr);
}

TEST_F(ParsedControls, TakeTheirFlagsFromTheQuestionAndItsScope) {
  const auto ticks = [](uint32_t count) { return count << kControlRefreshShift; };
  const auto map = [] { return Formset().Open(EFI_IFR_FORM_MAP_OP, uint16_t{1}, uint16_t{0}, EFI_GUID{}); };
  const std::pair<Ifr, uint32_t> cases[] = {
      {Form().Checkbox({.flags = EFI_IFR_FLAG_READ_ONLY}), kControlReadOnly},
      {Form().Ref(1, {.flags = EFI_IFR_FLAG_CALLBACK}), kControlInteractive},
      {Form().OneOf({.flags = EFI_IFR_FLAG_RESET_REQUIRED}), kControlResetRequired},
      {Form().Numeric({}).Op(EFI_IFR_LOCKED_OP), kControlReadOnly},
      {Form().Numeric({}).Op(EFI_IFR_REFRESH_OP, uint8_t{3}), ticks(15)},
      {Form().Numeric({}).Op(EFI_IFR_REFRESH_OP, uint8_t{52}), ticks(255)},
      {Form().Numeric({}).Op(EFI_IFR_REFRESH_ID_OP, kTestStoreGuid), kControlRefreshEvent},
      {Form().Time({}, QF_DATE_STORAGE_TIME), ticks(5)},
      {Form().Time({}, QF_DATE_STORAGE_WAKEUP), 0},
      {Form().SuppressIf().EqIdVal(1, 11).Action({}), ticks(1)},
      {Form().SuppressIf().EqIdVal(1, 12).Action({}), 0},
      {map().Numeric({}).Op(EFI_IFR_READ_OP), kControlReadWrite},
      {Form().Numeric({}).Op(EFI_IFR_READ_OP), 0},
  };
  for (const auto& test : cases) EXPECT_EQ(Only(test.first).flags, test.second | kControlVisible) << &test - cases;

  Only(Form().Checkbox({.id = 1}).End().Op(EFI_IFR_LOCKED_OP).Checkbox({.id = 2}).End(2).Form(2).Checkbox({.id = 3}));
  EXPECT_EQ((Question(1).flags | Question(3).flags) & kControlReadOnly, 0u);
  EXPECT_TRUE(Question(2).flags & kControlReadOnly);
}

TEST_F(ParsedControls, HaveDefaultsAsWideAsTheirStorage) {
  const auto valueOf = [](Ifr ifr) {
    return ifr.Open(EFI_IFR_DEFAULT_OP, uint16_t{0}, uint8_t{EFI_IFR_TYPE_OTHER}).Open(EFI_IFR_VALUE_OP);
  };
  const auto typed = [](Ifr ifr, uint8_t type, Bytes value) {
    return ifr.Op(EFI_IFR_DEFAULT_OP, uint16_t{0}, type, value);
  };
  const struct {
    Ifr ifr;
    Bytes standard, manufacturing;
    bool needsExpression = false;
  } cases[] = {
      {Form().OneOf({}, 2).Option(0, 1, 2), {}, {}},
      {Form().OneOf({}, 2).Default(0, 7), {7, 0}, {0, 0}},
      {Form().OneOf({}, 1).Option(0, 0x0103, 8, EFI_IFR_OPTION_DEFAULT).Option(0, 4, 8, EFI_IFR_OPTION_DEFAULT_MFG),
       {3},
       {4}},
      {Form().Numeric({}).Default(0, 1).Default(EFI_HII_DEFAULT_CLASS_MANUFACTURING, 2).Default(9, 3), {1}, {2}},
      {Form().Numeric({}).Default(0x20, 2), {0}, {2}},
      {Form().Checkbox({}, EFI_IFR_CHECKBOX_DEFAULT), {1}, {0}},
      {Form().Checkbox({}, EFI_IFR_CHECKBOX_DEFAULT_MFG), {0}, {1}},
      {Form().Checkbox({}), {}, {}},
      {valueOf(Form().Numeric({}, 2)).Number(0x0506), {6, 5}, {0, 0}},
      {valueOf(Form().Numeric({})).Number(1).Number(2).Op(EFI_IFR_ADD_OP), {}, {}, true},
      {typed(Form().Time({}), EFI_IFR_TYPE_TIME, {1, 2, 3}), {1, 2, 3}, {0, 0, 0}},
      {typed(Form().OrderedList({}, 2).Option(0, 1, 2), EFI_IFR_TYPE_BUFFER, {2, 0, 1, 0}), {2, 0, 1, 0}, {0, 0, 0, 0}},
      {typed(Form().String({}, 0, 3), EFI_IFR_TYPE_STRING, {10, 0}), {'h', 0, 'i', 0, 0, 0}, Bytes(6)},
      {typed(Form().Password({}, 0, 3), EFI_IFR_TYPE_STRING, {10, 0}), {}, {}},
      {Form().Open(EFI_IFR_TEXT_OP).Default(0, 1), {}, {}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    const ControlRecord& control = Only(test.ifr, {{10, u"hi"}});
    EXPECT_EQ(Copy(control.StandardDefault()), test.standard);
    EXPECT_EQ(Copy(control.ManufacturingDefault()), test.manufacturing);
    EXPECT_EQ((control.flags & kControlExpressionDefault) != 0, test.needsExpression);
  }
}

TEST_F(ParsedControls, KeepEveryDefaultByItsId) {
  const ControlRecord& control = Only(Form().Numeric({}, 2).Default(0, 1).Default(0x4000, 0x0203, 2).Default(1, 4));
  ASSERT_EQ(control.furtherDefaultCount, 3);
  EXPECT_EQ(control.Size(), 80u);
  EXPECT_EQ(control.FurtherDefaultAt(1).id, 0x4000);
  EXPECT_EQ(Copy(control.FurtherDefaultAt(1).value), (Bytes{3, 2}));
  EXPECT_EQ(Copy(control.FurtherDefaultAt(2).value), (Bytes{4, 0}));
}

}  // namespace
