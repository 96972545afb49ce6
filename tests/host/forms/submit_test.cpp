/*
 * Submits or discards one page of changed questions and compares what the driver, the variable
 * store and the cache hold afterwards. A test opens forms, changes values in the cache with
 * SetCached, then calls SubmitPage or DiscardPage with a page id. Submitting moves bytes from the
 * cache to storage, and discarding moves them the other way. Both also cover the pages that the
 * given one links to.
 */
#include "forms/questions/submit.h"

#include "forms/variables/default_sets.h"
#include "forms/variables/variable_cache.h"
#include "tests/host/support/form_driver_fixture.h"

namespace {

using host::Bytes;

class FormSubmit : public FormDriverTest {
 protected:
  // Forms 1 and 2 link to each other; form 3 stands apart. Form n holds question n, at offset n - 1.
  void OpenThreeChangedForms() {
    Ifr forms = DriverForm({1, 2, 3});
    forms.Text().Ref(2).Numeric({.id = 1}).End(2);
    forms.Form(2).Ref(1).Numeric({.id = 2, .offset = 1}).End(2);
    Open(forms.Form(3).Numeric({.id = 3, .offset = 2}));
    // The store still holds 1, 2, 3 while the cache now holds 10, 20, 30, so each byte shows which
    // side it came from.
    for (const uint16_t id : {1, 2, 3}) SetCached(id, 10 * id);
  }
};

TEST_F(FormSubmit, WritesTheFormAndThoseItLinksToOnce) {
  OpenThreeChangedForms();
  EXPECT_EQ(SubmitPage(Question(1).pageId), EFI_SUCCESS);
  EXPECT_EQ(driver.store, (Bytes{10, 20, 3}));
  // Forms 1 and 2 link in a circle, so following the links without noting visited pages would not
  // end. Two routed writes mean one for each changed question.
  EXPECT_EQ(driver.routed.size(), 2);
  EXPECT_EQ(CachedStore(1), (Bytes{10, 20, 30}));
  // Page ids start at 0, so the number of pages is the first id that is out of range.
  EXPECT_EQ(SubmitPage(Pages().size()), EFI_INVALID_PARAMETER);
}

TEST_F(FormSubmit, DiscardReloadsThemAndWritesNothing) {
  OpenThreeChangedForms();
  EXPECT_EQ(DiscardPage(Question(1).pageId), EFI_SUCCESS);
  // Byte 2 lies in the same store but belongs to form 3, so its unsaved 30 has to survive.
  // Reloading the whole store would lose it.
  EXPECT_EQ(CachedStore(1), (Bytes{1, 2, 30}));
  EXPECT_TRUE(driver.routed.empty());
}

TEST_F(FormSubmit, ReturnsAFailedWriteAndGoesOn) {
  host::StoreVariable(u"Efi", kDriverStoreGuid, {1, 2}, EFI_VARIABLE_BOOTSERVICE_ACCESS);
  Ifr forms = Ifr().Formset().EfiVarstore(1, kDriverStoreGuid, "Efi", 2).Form(1).Ref(2).Numeric({.id = 1}).End(2);
  Open(forms.Form(2).Numeric({.id = 2, .offset = 1}));
  SetCached(1, 10);
  SetCached(2, 20);
  host::FailVariableWrite(1);
  EXPECT_EQ(SubmitPage(Question(1).pageId), EFI_DEVICE_ERROR);
  // One write failed and the other got through. Each write carries just the bytes of its own
  // question: had the whole cached store been written, byte 1 would be 20.
  EXPECT_EQ(host::StoredVariable(u"Efi", kDriverStoreGuid), (Bytes{10, 2}));
}

TEST_F(FormSubmit, ADriverThatKeepsItsStoreToItselfHasNotTakenTheForm) {
  OpenThreeChangedForms();
  driver.extractStatus = EFI_NOT_FOUND;
  // The store is read before it is written, so a failed read ends in an error with nothing routed.
  EXPECT_EQ(SubmitPage(Question(1).pageId), EFI_NOT_FOUND);
  EXPECT_TRUE(driver.routed.empty());
  ClearVisitedPages();
  EXPECT_EQ(DiscardPage(Question(1).pageId), EFI_SUCCESS);
  EXPECT_EQ(CachedStore(1), (Bytes{0, 0, 30}));  // as setup would open it now, without defaults
}

// As the firmware's own platform form does until something has been stored: setup shows it with the defaults.
TEST_F(FormSubmit, DiscardOfAStoreThatCannotBeReadGoesBackToTheDefaults) {
  Open(DriverForm(Bytes(2)).Numeric({.id = 1}).End().Numeric({.id = 2, .offset = 1}).Default(0, 4));
  driver.extractStatus = EFI_NOT_FOUND;
  ASSERT_EQ(LoadDefaultSets(), EFI_SUCCESS);
  ASSERT_EQ(LoadVariableCache(&*StdDefaultsCache), EFI_SUCCESS);
  SetCached(1, 9);
  SetCached(2, 8);
  EXPECT_EQ(DiscardPage(Question(1).pageId), EFI_SUCCESS);
  // Question 1 has no default and falls back to 0, while question 2 gets its 4.
  EXPECT_EQ(CachedStore(1), (Bytes{0, 4}));
  EXPECT_TRUE(driver.routed.empty());
}

TEST_F(FormSubmit, TakesAWholeOrderedListAndSkipsWhatDoesNotFit) {
  Ifr forms = DriverForm(Bytes(11));
  // The list fills bytes 0 to 9. The two-byte question at offset 10 would end at 12, past the
  // 11-byte store, so it is skipped both ways.
  Open(forms.OrderedList({.id = 1}, 5).Option(5, 1, 2).End().Numeric({.id = 2, .offset = 10}, 2));
  EXPECT_EQ(SetVariableValue(Question(1).variableIndex, 0, 12, Bytes(12, 7).data()), EFI_SUCCESS);
  EXPECT_EQ(SubmitPage(Question(1).pageId), EFI_SUCCESS);
  EXPECT_EQ(driver.store, (Bytes{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 0}));
  ClearVisitedPages();
  EXPECT_EQ(DiscardPage(Question(1).pageId), EFI_SUCCESS);
  // The first ten sevens come back from the driver. The last two were never reloaded, as their
  // question does not fit the store.
  EXPECT_EQ(CachedStore(1), Bytes(12, 7));
}

TEST_F(FormSubmit, LeavesTheLanguageCodeAndStoragelessQuestionsAlone) {
  const Bytes english = host::ToBytes(std::string("en-US"));
  host::StoreVariable(u"PlatformLang", kGlobalVariableGuid, english);
  // A question sees the language as a two-byte position, but the variable holds its code as text.
  // Submitting the raw bytes would overwrite the start of "en-US".
  Ifr forms = Ifr().Formset().Varstore(1, kGlobalVariableGuid, "PlatformLang", 2).Form(1);
  Open(forms.OneOf({.id = 1}, 2).End().Numeric({.id = 2, .store = 0}));
  SetCached(2, 5);
  host::VariableWrites().clear();
  EXPECT_EQ(SubmitPage(Question(1).pageId), EFI_SUCCESS);
  EXPECT_TRUE(host::VariableWrites().empty() && driver.routed.empty());
  EXPECT_EQ(host::StoredVariable(u"PlatformLang"), english);
}

}  // namespace
