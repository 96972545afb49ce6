// The pages that the parser makes of a formset, and how they are joined.
#include "platform/scope_exit.h"
#include "tests/host/support/forms_fixture.h"

namespace {

using testing::ElementsAre;

constexpr EFI_GUID kOtherFormset = "0B0B0B0B-2222-4333-8444-555555555555"_guid;

class ParsedPages : public FormsTest {
 protected:
  static int ParentForm(EFI_FORM_ID form) { return Pages()[Page(form).parentPageId]->formId; }
  static int TargetForm(EFI_QUESTION_ID id) { return Pages()[Question(id).targetPageId]->formId; }

  static Ifr& RefInto(Ifr& ifr, EFI_QUESTION_ID id, const EFI_GUID& formset, EFI_FORM_ID form) {
    return ifr.Ask(EFI_IFR_REF_OP, {.id = id, .store = 0}, form, EFI_QUESTION_ID{6}, formset).End();
  }
};

TEST_F(ParsedPages, HangBelowTheLastPageThatRefersToThem) {
  Parse(Ifr()
            .Formset()
            .Form(10, 30)
            .Ref(20)
            .Ref(30, {.id = 1})
            .Ref(0, {.id = 2})
            .Ref(99, {.id = 3})
            .End()
            .Form(20, 31)
            .Ref(30)
            .Ref(10, {.id = 4})
            .Ref(20)
            .Ask(EFI_IFR_REF_OP, {.id = 5})
            .End(2)
            .Form(30)
            .End()
            .Form(40)
            .Ref(50)
            .End()
            .Form(50)
            .Ref(40));
  EXPECT_EQ(Page(10).pageId, 1);
  EXPECT_THAT((std::array{ParentForm(10), ParentForm(20), ParentForm(30), ParentForm(40), ParentForm(50)}),
              ElementsAre(0, 10, 20, 10, 40));
  EXPECT_THAT((std::array{TargetForm(1), TargetForm(2), TargetForm(3), TargetForm(4), TargetForm(5)}),
              ElementsAre(30, 10, 10, 10, 20));
  EXPECT_EQ(Page(10).title, Ifr::kFormsetTitle);
  EXPECT_EQ(Page(20).title, 31);
}

TEST_F(ParsedPages, ListEachOrdinaryFormsetOnce) {
  Publish(Ifr().Formset().Class(2, 3).Form(1).End().Form(2));
  Publish(Ifr().Formset(kOtherFormset, EFI_HII_DRIVER_HEALTH_FORMSET_GUID).Form(3));
  Publish(Ifr().Formset(EFI_HII_USER_CREDENTIAL_FORMSET_GUID).Form(4));
  Publish(Ifr().Formset(kOtherFormset, kTestStoreGuid).Form(5));
  Publish(Ifr().Formset(kOtherFormset));
  const EFI_HII_HANDLE last = Parse(Ifr().Formset().Form(6));

  std::vector<std::pair<int, uint32_t>> flags;
  for (const PageRecord* page : Pages().subspan(1)) flags.emplace_back(page->formId, page->flags);
  constexpr uint32_t kListed = kPageNotATab | kPageDynamic;
  const decltype(flags) expected = {
      {1, kListed}, {2, kPageNotATab}, {3, kPageNotATab}, {4, kPageNotATab}, {6, kListed}};
  EXPECT_EQ(flags, expected);
  EXPECT_EQ(ParentForm(2), 1);
  EXPECT_EQ(DynamicPageCount(), 2u);
  EXPECT_EQ(FormsetOf(Page(1)), (FormsetGuidRecord{kTestFormsetGuid, 2, 3}));
  EXPECT_EQ(FormsetOf(Page(6)), (FormsetGuidRecord{kTestFormsetGuid, 0, 0}));

  EFI_STRING_ID title = 0, help = 0;
  EXPECT_EQ(GetHandleFormsetStrings(last, title, help), EFI_SUCCESS);
  EXPECT_EQ(std::pair(title, help), std::pair(Ifr::kFormsetTitle, Ifr::kFormsetHelp));
  EXPECT_EQ(GetHandleFormsetStrings(kEngineStrings, title, help), EFI_INVALID_PARAMETER);
}

TEST_F(ParsedPages, OfSendFormAreOnlyThoseOfItsHandles) {
  Publish(Ifr().Formset().Form(1));
  const EFI_HII_HANDLE handles[] = {Publish(Ifr().Formset().Form(2)), Publish(Ifr().Formset(kOtherFormset).Form(3))};
  const ScopedValue list(SendFormHandleList, handles);
  ASSERT_EQ(ParseAllForms(), EFI_SUCCESS);
  ASSERT_EQ(Pages().size(), 3u);
  EXPECT_EQ(Page(2).flags | Page(3).flags, 0u);

  const ScopedValue requested(SendFormFormSetGuid, &kOtherFormset);
  ASSERT_EQ(ParseAllForms(), EFI_SUCCESS);
  EXPECT_EQ(Page(2).flags, kPageNotATab);
  EXPECT_EQ(Page(3).flags, 0u);
}

TEST_F(ParsedPages, OfAFormMapTakeTheStandardMethod) {
  const auto map = [](Ifr& ifr, uint16_t id, const EFI_GUID& second) {
    ifr.Open(EFI_IFR_FORM_MAP_OP, id, uint16_t{30}, kTestStoreGuid, uint16_t{31}, second).End();
  };
  Ifr ifr = Ifr().Formset().Form(1).Ref(2).Ref(3).End();
  map(ifr, 2, EFI_HII_STANDARD_FORM_GUID);
  map(ifr, 3, kOtherFormset);
  Parse(ifr.Open(EFI_IFR_FORM_MAP_OP, uint16_t{4}).End().Form(5));
  EXPECT_EQ(std::pair(Page(2).title, Page(2).flags), std::pair(uint16_t{31}, kPageStandardMap));
  EXPECT_EQ(std::pair(Page(3).title, Page(3).flags), std::pair(uint16_t{30}, 0u));
  EXPECT_EQ(Pages().size(), 4u);
}

TEST_F(ParsedPages, OfMalformedPackagesAreSkipped) {
  const host::Bytes damages[] = {{EFI_IFR_TEXT_OP, 0}, {EFI_IFR_TEXT_OP, 1}, {EFI_IFR_TEXT_OP, 0x7F}};
  for (const host::Bytes& damage : damages) Publish(Ifr().Formset().Form(1).Text().End().Form(2).Raw(damage));
  Publish(Ifr().Open(EFI_IFR_FORM_SET_OP, kTestFormsetGuid).Raw(host::ToBytes(EFI_HII_PLATFORM_SETUP_FORMSET_GUID)));
  Publish(Ifr().Form(1));
  Parse(Ifr().Formset().Form(3).Op(EFI_IFR_REF_OP).Op(EFI_IFR_ACTION_OP).End(2).Raw({0, 0, 0}));
  ASSERT_EQ(Pages().size(), 2u);
  EXPECT_EQ(Page(3).controlCount, 2u);
  EXPECT_EQ(DynamicPageCount(), 1u);
}

TEST_F(ParsedPages, AreLinkedFromTheRootWithAGapAfterSeven) {
  for (int i = 0; i < 9; ++i) Publish(Ifr().Formset().Form(1));
  ASSERT_EQ(ParseAllForms(), EFI_SUCCESS);
  std::string layout;
  for (const ControlRecord* control : PageControls(*Pages()[kRootPage])) {
    layout += control->type == ControlType::Reference ? std::to_string(control->targetPageId) : "-";
  }
  EXPECT_EQ(layout, "-1-2-3-4-5-6-7--8-9");
}

TEST_F(ParsedPages, OfOtherFormsetsAreReachedWithoutClosingACircle) {
  Ifr first = Ifr().Formset().Form(1);
  RefInto(first, 1, kOtherFormset, 2);
  RefInto(first, 2, kTestStoreGuid, 9);
  Publish(first);
  Ifr second = Ifr().Formset(kOtherFormset).Form(2);
  Parse(RefInto(second, 3, kTestFormsetGuid, 1));

  EXPECT_THAT((std::array{TargetForm(1), TargetForm(2), TargetForm(3)}), ElementsAre(2, 1, 1));
  EXPECT_EQ(Question(1).targetQuestionId, 6);
  EXPECT_EQ(ParentForm(2), 1);
  EXPECT_EQ(ParentForm(1), 0);
}

TEST_F(ParsedPages, AreReachedByValueAndByDevicePath) {
  EFI_DEVICE_PATH_TO_TEXT_PROTOCOL converter{};
  host::Implement(converter.ConvertDevicePathToText, [](const EFI_DEVICE_PATH_PROTOCOL*, BOOLEAN, BOOLEAN) {
    return static_cast<CHAR16*>(host::CopyToPool(host::ToBytes(std::u16string(u"Card"))));
  });
  host::Device text, card;
  text.Install(&converter);
  card.Install(&kEndOfDevicePath);
  Publish(Ifr().Formset(kOtherFormset).Form(2).Checkbox({.id = 20}).End(2).Form(3).Checkbox({.id = 30}), {},
          card.Handle());

  Ifr ifr = Ifr().Formset().Form(1);
  const auto byValue = [&](EFI_QUESTION_ID id, EFI_HII_REF value) {
    ifr.Ask(EFI_IFR_REF_OP, {.id = id}).Op(EFI_IFR_DEFAULT_OP, uint16_t{0}, uint8_t{EFI_IFR_TYPE_REF}, value).End();
  };
  const auto byPath = [&](EFI_QUESTION_ID id, EFI_STRING_ID path) {
    ifr.Ask(EFI_IFR_REF_OP, {.id = id}, uint16_t{3}, uint16_t{0}, kOtherFormset, path).End();
  };
  byValue(1, {30, 3, kOtherFormset, 0});
  byValue(2, {31, 3, kOtherFormset, 0});
  byValue(3, {20, 0, {}, 10});
  byPath(4, 10);
  byPath(5, 11);
  Parse(ifr, {{10, u"Card"}, {11, u"Gone"}});
  EXPECT_THAT((std::array{TargetForm(1), TargetForm(2), TargetForm(3), TargetForm(4), TargetForm(5)}),
              ElementsAre(3, 1, 2, 2, 1));
  EXPECT_EQ(Question(1).targetQuestionId, 30);
}

}  // namespace
