#include "forms/packages/dynamic_pages.h"

#include "forms/packages/package_notify.h"
#include "forms/packages/page_defaults.h"
#include "forms/questions/driver_call.h"
#include "forms/variables/default_sets.h"
#include "forms/variables/variable_cache.h"
#include "platform/events.h"
#include "tests/host/support/forms_fixture.h"

namespace {

using testing::ElementsAre;

constexpr EFI_GUID kRefreshGroup = "0C0C0C0C-2222-4333-8444-555555555555"_guid;

class DynamicPages : public FormsTest {
 protected:
  DynamicPages() {
    host::StoreVariable(u"Store", kTestStoreGuid, {1, 2, 3, 4});
    driver_ = Parse(Forms());
    EXPECT_EQ(LoadDefaultSets(), EFI_SUCCESS);
    EXPECT_EQ(LoadVariableCache(&*StdDefaultsCache), EFI_SUCCESS);
  }

  // Form 2 is left open.
  static Ifr Forms() {
    return Ifr()
        .Formset()
        .EfiVarstore(1, kTestStoreGuid, "Store", 4)
        .Form(1)
        .Ref(2, {.id = 1})
        .Numeric({.id = 2, .store = 0})
        .End(2)
        .Form(2)
        .Numeric({.id = 3, .offset = 1})
        .Default(0, 7)
        .Default(5, 8)
        .Op(EFI_IFR_REFRESH_ID_OP, kRefreshGroup)
        .End();
  }

  static std::vector<int> PresentForms() {
    std::vector<int> forms;
    for (const PageRecord* page : Pages().subspan(1)) forms.push_back(page->IsPresent() ? page->formId : 0);
    return forms;
  }

  static ByteView Cached(EFI_QUESTION_ID id) { return VariableCache->Bytes(Question(id).variableIndex); }

  EFI_HII_HANDLE driver_;
};

TEST_F(DynamicPages, ChangeOnlyWhenTheQueueIsDrainedOutsideADriver) {
  Publish(Ifr().Formset().Form(7));
  EXPECT_TRUE(PackageNotifyPending());
  {
    const DriverCallScope inDriver;
    DrainPackageNotifyQueue();
  }
  EXPECT_THAT(PresentForms(), ElementsAre(1, 2));

  DrainPackageNotifyQueue();
  EXPECT_FALSE(PackageNotifyPending());
  EXPECT_THAT(PresentForms(), ElementsAre(1, 2, 7));
  EXPECT_EQ(DynamicPageCount(), 2u);
  EXPECT_EQ(VariableCache->Bytes(VARIDX_DYNAMIC_PAGES)[0], 2);
}

TEST_F(DynamicPages, KeepTheirIdsAndUnsavedValuesThroughAnUpdate) {
  const uint8_t typed = 9;
  SetVariableValue(Question(2).variableIndex, 0, 1, &typed);
  SetVariableValue(Question(3).variableIndex, 1, 1, &typed);
  const EFI_HII_HANDLE other = Publish(Ifr().Formset().Form(7));
  DrainPackageNotifyQueue();
  const size_t variables = Variables().size();
  const uint32_t rootControls = Pages()[kRootPage]->controlCount;

  for (int round = 0; round < 3; ++round) {
    Update(driver_, Forms());
    Update(other, Ifr().Formset().Form(7));
    Update(driver_, Forms());
    DrainPackageNotifyQueue();
  }
  EXPECT_THAT(PresentForms(), ElementsAre(1, 2, 7));
  EXPECT_THAT(Cached(2), ElementsAre(9));
  EXPECT_THAT(Cached(3), ElementsAre(1, 9, 3, 4));
  EXPECT_EQ(Variables().size(), variables);
  EXPECT_EQ(Pages()[kRootPage]->controlCount, rootControls);
  EXPECT_EQ(DynamicPageCount(), 2u);
}

TEST_F(DynamicPages, KeepTheirIdsWhenRowsAndFormsComeAndGo) {
  Update(driver_, Forms().Text());
  DrainPackageNotifyQueue();
  EXPECT_THAT(PresentForms(), ElementsAre(1, 2));
  EXPECT_EQ(Page(2).controlCount, 2u);
  EXPECT_EQ(Page(2).parentPageId, 1);
  EXPECT_EQ(Question(1).targetPageId, 2);
  EXPECT_EQ(Question(3).pageId, 2);

  Update(driver_, Ifr().Formset().Form(9).Ref(2, {.id = 1}).End().Form(2));
  DrainPackageNotifyQueue();
  EXPECT_THAT(PresentForms(), ElementsAre(0, 2, 9));
  EXPECT_EQ(Page(2).controlCount, 0u);
  EXPECT_EQ(Page(2).parentPageId, 3);
  EXPECT_EQ(Question(1).targetPageId, 2);
}

TEST_F(DynamicPages, OfARemovedPackageListBecomeAbsent) {
  const ControlRecord& held = Question(3);
  Withdraw(driver_);
  DrainPackageNotifyQueue();
  EXPECT_EQ(Pages()[1]->handle, kRemovedPackage);
  EXPECT_EQ(held.handle, nullptr);
  EXPECT_EQ(held.opcode, nullptr);
  EXPECT_EQ(DynamicPageCount(), 0u);

  EXPECT_EQ(FinishDynamicReparse(), EFI_SUCCESS);
  EXPECT_EQ(Pages()[1]->handle, nullptr);
  FreeFormsData();
  EXPECT_EQ(FinishDynamicReparse(), EFI_UNSUPPORTED);
}

TEST_F(DynamicPages, ShowOnlyTheOutcomeOfAQueue) {
  Withdraw(Publish(Ifr().Formset().Form(7)));
  Update(Publish(Ifr().Formset().Form(8)), Ifr().Formset().Form(9));
  DrainPackageNotifyQueue();
  EXPECT_THAT(PresentForms(), ElementsAre(1, 2, 9));

  const EFI_HII_HANDLE unknown = Publish(Ifr().Formset().Form(10));
  DiscardPackageNotifyQueue();
  Update(unknown, Ifr().Formset().Form(11));
  DrainPackageNotifyQueue();
  Withdraw(unknown);
  DrainPackageNotifyQueue();
  EXPECT_THAT(PresentForms(), ElementsAre(1, 2, 9));
  EXPECT_EQ(DynamicPageCount(), 2u);
}

TEST_F(DynamicPages, ThatWereNeverListedDoNotLowerTheCount) {
  const EFI_HII_HANDLE health = Publish(Ifr().Formset(kTestStoreGuid, EFI_HII_DRIVER_HEALTH_FORMSET_GUID).Form(7));
  DrainPackageNotifyQueue();
  Withdraw(health);
  DrainPackageNotifyQueue();
  EXPECT_EQ(DynamicPageCount(), 1u);
}

TEST_F(DynamicPages, StartAtTheirStoredValuesOrElseTheirDefaults) {
  host::StoreVariable(u"Stored", kTestStoreGuid, {1, 2});
  Publish(Ifr()
              .Formset()
              .EfiVarstore(1, kTestStoreGuid, "Stored", 2)
              .EfiVarstore(2, kTestStoreGuid, "Absent", 2)
              .Form(7)
              .Numeric({.id = 10, .store = 1, .offset = 1})
              .Default(0, 5)
              .Default(1, 6)
              .End()
              .Numeric({.id = 11, .store = 2, .offset = 1})
              .Default(0, 5)
              .End()
              .Numeric({.id = 12, .store = 0})
              .Default(0, 5));
  DrainPackageNotifyQueue();
  EXPECT_THAT(Cached(10), ElementsAre(1, 2));
  EXPECT_THAT(Cached(11), ElementsAre(0, 5));
  EXPECT_THAT(Cached(12), ElementsAre(5));
  EXPECT_THAT(StdDefaultsCache->Bytes(Question(10).variableIndex), ElementsAre(1, 5));
  EXPECT_THAT(MfgDefaultsCache->Bytes(Question(10).variableIndex), ElementsAre(1, 6));
}

TEST_F(DynamicPages, RefreshAQuestionOnItsEventUntilItIsRemoved) {
  const uint32_t variable = Question(3).variableIndex;
  host::StoreVariable(u"Store", kTestStoreGuid, {5, 6, 7, 8});
  SignalEventGroup(kRefreshGroup);
  EXPECT_THAT(VariableCache->Bytes(variable), ElementsAre(1, 6, 3, 4));

  // The freed record is taken by a question without the event.
  Update(driver_,
         Ifr().Formset().EfiVarstore(1, kTestStoreGuid, "Store", 4).Form(2).Numeric({}).Default(0, 7).Default(5, 8));
  DrainPackageNotifyQueue();
  SignalEventGroup(kRefreshGroup);
  EXPECT_THAT(VariableCache->Bytes(variable), ElementsAre(1, 6, 3, 4));
}

TEST_F(DynamicPages, SurviveAnyFailedAllocationInAnUpdate) {
  Update(driver_, Forms().Text().End().Form(3).Checkbox({.store = 0}));
  ForEachFailedAllocation([] {
    DrainPackageNotifyQueue();
    for (const PageRecord* page : Pages()) {
      EXPECT_LT(page->parentPageId, Pages().size());
      for (const ControlRecord* control : PageControls(*page)) {
        EXPECT_EQ(control->pageId, page->pageId);
        if (control->type == ControlType::Reference) {
          EXPECT_LT(control->targetPageId, Pages().size());
        }
      }
    }
    FreeFormsData();
  });
}

using PageDefaults = DynamicPages;

TEST_F(PageDefaults, OfAResetButtonAreThoseOfItsId) {
  Update(driver_, Forms()
                      .Numeric({.id = 4, .offset = 2})
                      .Default(0, 7)
                      .End()
                      .Numeric({.id = 5, .offset = 3})
                      .Open(EFI_IFR_DEFAULT_OP, uint16_t{5}, uint8_t{EFI_IFR_TYPE_OTHER})
                      .Open(EFI_IFR_VALUE_OP)
                      .Number(20)
                      .Number(3)
                      .Op(EFI_IFR_ADD_OP));
  DrainPackageNotifyQueue();
  EXPECT_EQ(LoadPageDefaults(Question(3), 5), EFI_SUCCESS);
  EXPECT_THAT(Cached(3), ElementsAre(1, 8, 3, 23));
  EXPECT_TRUE(SetupModified);
}

TEST_F(PageDefaults, InAnImageSpareTheUefiVariables) {
  Publish(Ifr()
              .Formset()
              .Varstore(1, kTestStoreGuid, "Routed", 2)
              .Form(7)
              .Numeric({.id = 10, .offset = 1})
              .Default(0, 5)
              .Default(1, 6));
  DrainPackageNotifyQueue();
  VarCacheArray image;
  ASSERT_EQ(ApplyControlDefaults(image, DefaultKind::Manufacturing), EFI_SUCCESS);
  EXPECT_THAT(image.Bytes(Question(10).variableIndex), ElementsAre(0, 6));
  EXPECT_THAT(image.Bytes(Question(3).variableIndex), ElementsAre(1, 2, 3, 4));
}

}  // namespace
