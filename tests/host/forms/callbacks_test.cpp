/*
 * Sends callbacks for questions to a fake form driver and checks which calls it gets and what ends
 * up in the browser's cached values and in the driver's own store. A user's change follows a fixed
 * path: the old value is saved, the new one goes into the cache, the driver is asked with CHANGING
 * and, unless it refuses, told with CHANGED. The driver can alter the value, refuse it or ask for
 * the whole form to be applied or discarded. Text travels as the id of a temporary string, and a
 * change to the forms themselves waits until the driver has returned.
 */
#include "forms/questions/callbacks.h"

#include <numeric>

#include "engine/browser/form_browser.h"
#include "engine/hooks.h"
#include "engine/passwords/passwords.h"
#include "forms/packages/package_notify.h"
#include "forms/questions/conditions.h"
#include "forms/questions/driver_call.h"
#include "forms/screen_calls.h"
#include "forms/strings/hii_strings.h"
#include "forms/variables/exit_actions.h"
#include "tests/host/support/form_driver_fixture.h"

namespace {

using host::Bytes;
using testing::ElementsAre;
using Call = FakeFormDriver::Call;

constexpr EFI_BROWSER_ACTION kChanging = EFI_BROWSER_ACTION_CHANGING;
constexpr EFI_BROWSER_ACTION kChanged = EFI_BROWSER_ACTION_CHANGED;
constexpr EFI_BROWSER_ACTION kRetrieve = EFI_BROWSER_ACTION_RETRIEVE;

// The flag is what makes a question call its driver, and questions built without it are left out
// of the calls. The offset counts bytes in the store.
Ifr::Question Interactive(EFI_QUESTION_ID id, uint16_t offset = 0) {
  return {.id = id, .offset = offset, .flags = EFI_IFR_FLAG_CALLBACK, .prompt = 9};
}

class Callbacks : public FormDriverTest {
 protected:
  static EFI_STATUS Send(EFI_QUESTION_ID id, CallbackKind kind) { return CallControlCallback(Question(id), id, kind); }

  // As the screens do it.
  static EFI_STATUS Change(EFI_QUESTION_ID id, uint64_t value) {
    CurrentPageIndex = Question(id).pageId;
    // This has to come before the cache is changed, because the driver sees the old value during
    // CHANGING and a refusal puts it back.
    SaveControlOldValue(&Question(id));
    SetCached(id, value);
    return Send(id, CallbackKind::Change);
  }

  void RequestOn(EFI_BROWSER_ACTION action, EFI_BROWSER_ACTION_REQUEST wanted) {
    // Both arguments are captured by value, because the callback runs after this function has
    // returned.
    driver.onCallback = [=](const Call& call, auto&, auto& request) {
      if (call.action == action) request = wanted;
      return EFI_SUCCESS;
    };
  }
};

TEST_F(Callbacks, ChangingSeesTheOldValueAndChangedFollowsWithWhatTheDriverLeft) {
  Open(DriverForm({9, 5, 0}).Numeric(Interactive(1, 1), 2));
  std::vector<Bytes> seen;
  driver.onCallback = [&](const Call& call, EFI_IFR_TYPE_VALUE& value, auto&) {
    EXPECT_TRUE(InDriverCall);
    EXPECT_EQ(CurrentCallbackContext().handle, driver.Handle());
    EXPECT_EQ(CurrentCallbackContext().variableIndex, Question(1).variableIndex);
    seen.push_back(CachedStore(1));
    // The typed 0x100 becomes 0x101 during CHANGING, and that is what CHANGED hands over. Another
    // 1 is added there, but the call ends in an error, so 0x102 is not taken and the change itself
    // still succeeds.
    value.u16 += 1;
    return call.action == kChanged ? EFI_DEVICE_ERROR : EFI_SUCCESS;
  };
  EXPECT_EQ(Change(1, 0x100), EFI_SUCCESS);
  EXPECT_THAT(driver.calls, ElementsAre(Call{kChanging, 1, 1, 0x100}, Call{kChanged, 1, 1, 0x101}));
  EXPECT_THAT(seen, ElementsAre(Bytes{9, 5, 0}, Bytes{9, 1, 1}));
  EXPECT_EQ(CachedStore(1), (Bytes{9, 1, 1}));
  // Without a request to apply, the change stays in the cache and the driver's store keeps its
  // bytes.
  EXPECT_EQ(driver.store, (Bytes{9, 5, 0}));
  EXPECT_FALSE(InDriverCall || LoadingDefaults);
}

TEST_F(Callbacks, ADriverThatTakesNoPartLetsTheChangeStandAndARefusalKeepsTheOldValue) {
  Open(DriverForm({0}).Checkbox(Interactive(1)));
  const Call changing{kChanging, 1, EFI_IFR_TYPE_BOOLEAN, 1};
  const Call changed{kChanged, 1, EFI_IFR_TYPE_BOOLEAN, 1};
  struct Case {
    EFI_STATUS answer;
    EFI_STATUS result;
    std::vector<Call> calls;
    uint8_t cached;
  };
  for (const auto& [answer, result, calls, cached] : {
           Case{EFI_UNSUPPORTED, EFI_SUCCESS, {changing, changed}, 1},
           Case{EFI_ACCESS_DENIED, EFI_ACCESS_DENIED, {changing}, 0},
           Case{EFI_DEVICE_ERROR, EFI_DEVICE_ERROR, {changing}, 0},
           Case{EFI_NOT_FOUND, EFI_NOT_FOUND, {changing}, 0},  // it keeps what the driver left
       }) {
    SCOPED_TRACE(answer);
    SetCached(1, 0);
    driver.calls.clear();
    // Neither what a driver does to the value while it refuses or takes no part, nor what it asks for, is taken.
    driver.onCallback = [status = answer](const Call& call, EFI_IFR_TYPE_VALUE& value, auto& request) {
      if (call.action != kChanging) return EFI_SUCCESS;
      // If this were taken along with EFI_UNSUPPORTED, the cached byte would end as 0 and not as
      // the 1 that the user chose.
      value.b = false;
      request = EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD;
      return status;
    };
    EXPECT_EQ(Change(1, 1), result);
    EXPECT_EQ(driver.calls, calls);
    EXPECT_EQ(CachedStore(1)[0], cached);
  }
}

TEST_F(Callbacks, OnlyTheDriverItselfCanTakeNoPart) {
  Open(DriverForm({0}).Checkbox(Interactive(1)).End().Action(Interactive(2), 33));
  driver.onCallback = [](auto&...) { return EFI_UNSUPPORTED; };
  EXPECT_EQ(CallActionControlCallback(Question(2), 2), EFI_SUCCESS);
  // The same code now means that there is no driver to ask. It is passed on as a refusal, so the
  // cached byte stays 0.
  driver.WithdrawConfigAccess();
  EXPECT_EQ(Change(1, 1), EFI_UNSUPPORTED);
  EXPECT_EQ(CachedStore(1)[0], 0);
}

TEST_F(Callbacks, ATextThatTheDriverTakesNoPartInIsStoredAsTyped) {
  Open(DriverForm({'a', 0, 0, 0}).String(Interactive(1), 0, 2));
  driver.onCallback = [this](const Call& call, EFI_IFR_TYPE_VALUE& value, auto&) {
    if (call.action != kChanging) return EFI_SUCCESS;
    value.string = AddStringAllLanguages(driver.Handle(), u"zz");
    return EFI_UNSUPPORTED;
  };
  SaveControlOldValue(&Question(1));
  // The typed text fills the whole field of two characters, four bytes, with no room for a
  // terminator.
  SetVariableValue(Question(1).variableIndex, 0, 4, Bytes{'o', 0, 'k', 0}.data());
  EXPECT_EQ(Send(1, CallbackKind::Change), EFI_SUCCESS);
  EXPECT_EQ(CachedStore(1), (Bytes{'o', 0, 'k', 0}));
  ASSERT_EQ(driver.calls.size(), 2u);
  // CHANGED must carry the typed "ok", not the "zz" that the driver offered while it took no part.
  EXPECT_EQ(host::HiiString(driver.Handle(), driver.calls[1].value), u"ok");
}

TEST_F(Callbacks, AnOldValueThatWasNeverUsedStaysOutOfOtherQuestions) {
  Open(DriverForm({1, 2}).Numeric(Interactive(1)).End().Numeric(Interactive(2, 1)));
  driver.onCallback = [](auto&...) { return EFI_UNSUPPORTED; };
  SaveControlOldValue(&Question(1));
  SetCached(1, 7);
  // The 1 saved for the first question is still waiting when the second one is called. Written
  // back by mistake, it would show as {1, 2} or {7, 1}.
  Send(2, CallbackKind::Retrieve);
  EXPECT_EQ(CachedStore(1), (Bytes{7, 2}));
}

TEST_F(Callbacks, EachKindOfQuestionGetsItsTypeAndValue) {
  Ifr forms = DriverForm({1, 2, 3, 4});
  forms.OneOf(Interactive(1), 4).End().Date(Interactive(2)).End().Time(Interactive(3)).End();
  // Question 4 has no callback flag and must be missing from the calls.
  Open(forms.Checkbox({.id = 4}).End().Action(Interactive(5), 33).End().Ref(1, Interactive(6)));
  CallAllInteractiveControls(CallbackKind::Retrieve);
  // The four bytes of the store are read with the lowest first, which gives 0x04030201. A time
  // uses three of them, hence 0x030201, and the link and the action carry no bytes of the store.
  EXPECT_THAT(driver.calls,
              ElementsAre(Call{kRetrieve, 1, 2, 0x04030201}, Call{kRetrieve, 2, 6, 0x04030201},
                          Call{kRetrieve, 3, 5, 0x030201}, Call{kRetrieve, 5, 8, 33}, Call{kRetrieve, 6, 12, 0}));
  driver.calls.clear();
  Send(1, CallbackKind::FormOpen);
  Send(6, CallbackKind::Change);
  Send(5, CallbackKind::Change);
  CallActionControlCallback(Question(5), 5);
  SendChangedCallback(driver.Handle(), 77, UINT64_MAX);
  EXPECT_EQ(Send(1, CallbackKind{5}), EFI_UNSUPPORTED);
  // With the engine's own handle the question no longer belongs to the driver, so the call
  // succeeds without reaching it. The kind 5 before it is refused and leaves no call either.
  Question(1).handle = kEngineStrings;
  EXPECT_EQ(Send(1, CallbackKind::Change), EFI_SUCCESS);
  // A change sends CHANGING and CHANGED for the action but CHANGING alone for the link.
  // CallActionControlCallback sends CHANGING alone too, with the prompt id 9 in place of the 33
  // given to the action.
  EXPECT_THAT(driver.calls, ElementsAre(Call{EFI_BROWSER_ACTION_FORM_OPEN, 1, 9, 0}, Call{kChanging, 6, 12, 0},
                                        Call{kChanging, 5, 8, 33}, Call{kChanged, 5, 8, 33}, Call{kChanging, 5, 8, 9},
                                        Call{kChanged, 77, 3, UINT64_MAX}));
}

// As a driver does that fills in a new page when its link is chosen.
TEST_F(Callbacks, ALinkOrAnActionWithoutStorageHandsItsDriverItsFormsetsStore) {
  constexpr uint8_t kCallback = EFI_IFR_FLAG_CALLBACK;
  Ifr forms = DriverForm({1, 2}).Numeric({.id = 1}).End().Ref(1, {.id = 2, .store = 0, .flags = kCallback});
  Open(forms.Action({.id = 3, .store = 0, .flags = kCallback}, 33));
  std::vector<uint32_t> stores;
  driver.onCallback = [&](const Call& call, auto&...) {
    stores.push_back(CurrentCallbackContext().variableIndex);
    // The value is written as a number with its highest digits first, so 0809 is stored as the
    // bytes 9 and 8.
    CHAR16 blocks[] = u"OFFSET=0&WIDTH=2&VALUE=0809";
    UINTN size = sizeof blocks;
    // The false says that data is being given to the browser and not fetched from it. The size
    // counts bytes and includes the terminator.
    if (call.action == kChanging) FormBrowser.BrowserCallback(&FormBrowser, &size, blocks, false, nullptr, nullptr);
    return EFI_SUCCESS;
  };
  EXPECT_EQ(Send(2, CallbackKind::Change), EFI_SUCCESS);
  EXPECT_EQ(Send(3, CallbackKind::Change), EFI_SUCCESS);
  EXPECT_EQ(CallActionControlCallback(Question(3), 3), EFI_SUCCESS);
  const uint32_t own = Question(1).variableIndex;
  // The link gives one call, the change of the action two and the direct action call one. All four
  // name the store of question 1, although neither question has storage of its own.
  EXPECT_THAT(stores, ElementsAre(own, own, own, own));
  EXPECT_EQ(CachedStore(1), (Bytes{9, 8}));
}

TEST_F(Callbacks, ALongOrderedListArrivesWhole) {
  Bytes list(41);
  std::iota(list.begin(), list.end(), 0);
  Open(DriverForm(list).OrderedList(Interactive(1), 20).Option(5, 1, 2));
  // The list has 20 entries, and a count of 30 held in this shared variable must not alter how
  // much is copied.
  OrderedListEntryCount = 30;
  driver.onCallback = [](const Call&, EFI_IFR_TYPE_VALUE& value, auto&) {
    std::reverse(&value.u8, &value.u8 + 40);
    return EFI_SUCCESS;
  };
  EXPECT_EQ(Send(1, CallbackKind::Retrieve), EFI_SUCCESS);
  // The entries fill 40 of the 41 bytes. The driver reverses those 40, and the last byte behind
  // the list must keep its value.
  std::reverse(list.begin(), list.end() - 1);
  EXPECT_EQ(CachedStore(1), list);
}

TEST_F(Callbacks, ATextFromTheDriverIsCutToItsField) {
  Open(DriverForm({'a', 0, 'b', 0, 'X', 0}).String(Interactive(1), 0, 2));
  driver.onCallback = [this](const Call&, EFI_IFR_TYPE_VALUE& value, auto&) {
    EXPECT_EQ(host::HiiString(driver.Handle(), value.string), u"ab");
    value.string = AddStringAllLanguages(driver.Handle(), u"longer");
    return EFI_SUCCESS;
  };
  Send(1, CallbackKind::Retrieve);
  // The field holds two characters, so "longer" is cut to "lo" without a terminator and the X
  // behind it survives. The "ab" read above had no terminator in the store either and still ended
  // at the right place.
  EXPECT_EQ(CachedStore(1), (Bytes{'l', 0, 'o', 0, 'X', 0}));
}

TEST_F(Callbacks, APasswordIsEncodedOnceAndLeavesNoStringBehind) {
  host::StoreValue(kEngineSettingsName, kEngineSettingsGuid, EngineSettings{});
  Ifr forms = Ifr().Formset().Varstore(1, kEngineSettingsGuid, "OXAZULSetup", sizeof(EngineSettings));
  Open(forms.Form(1).Password(Interactive(1), 3, kMaxPasswordLength));
  std::vector<std::u16string> seen;
  driver.onCallback = [&](const Call&, EFI_IFR_TYPE_VALUE& value, auto&) {
    seen.push_back(host::HiiString(driver.Handle(), value.string));
    return EFI_SUCCESS;
  };
  EngineSettings expected{.userPassword = u"secret"};
  HookEncodePassword(expected.userPassword, sizeof(expected.userPassword));
  // If encoding left the text as it was, the comparisons below would prove nothing.
  ASSERT_NE(std::u16string(expected.userPassword, 6), u"secret");

  // The plain text is handed over here, and both calls of the change give it to the driver. The
  // cache must end with the encoded form, encoded once and not once for each call.
  SaveControlOldString(&Question(1), u"secret");
  SaveControlOldValue(&Question(1));
  EXPECT_EQ(Send(1, CallbackKind::Change), EFI_SUCCESS);
  EXPECT_THAT(seen, ElementsAre(u"secret", u"secret"));
  EXPECT_EQ(CachedStore(1), host::ToBytes(expected));

  Send(1, CallbackKind::Retrieve);
  // When the value is fetched there is no typed text, so the driver gets the encoded form. Handing
  // it back must not encode it a second time.
  EXPECT_NE(seen.back(), u"secret");
  EXPECT_EQ(CachedStore(1), host::ToBytes(expected));
  // The strings made for the calls must read as empty afterwards, or the password could still be
  // looked up by its id.
  for (const Call& call : driver.calls) EXPECT_EQ(host::HiiString(driver.Handle(), call.value), u"");

  driver.onCallback = [this](const Call&, EFI_IFR_TYPE_VALUE& value, auto&) {
    // The driver rewrites the text under the id that it was given, so the engine has to read the
    // string again instead of relying on an unchanged id. A default given in plain text must be
    // encoded before it is stored.
    UpdateStringAllLanguages(driver.Handle(), value.string, u"secret");
    return EFI_SUCCESS;
  };
  // The field is changed first, so that the comparison cannot pass on the bytes left from before.
  SetCached(1, 0);
  Send(1, CallbackKind::DefaultStandard);
  EXPECT_EQ(CachedStore(1), host::ToBytes(expected));
}

TEST_F(Callbacks, ADriverCanApplyOrDiscardItsForm) {
  Open(DriverForm({1, 2}).Numeric(Interactive(1)).End().Numeric({.id = 2, .offset = 1}));
  RequestOn(kChanged, EFI_BROWSER_ACTION_REQUEST_FORM_APPLY);
  // Question 2 sends no callback, but its value must reach the store with that of question 1,
  // because the request applies to the whole form. The second round shows that a later change is
  // applied again.
  for (const uint8_t value : {3, 4}) {
    SetCached(2, value);
    Change(1, value);
    EXPECT_EQ(driver.store, (Bytes{value, value}));
  }

  RequestOn(kChanging, EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD);
  SetCached(2, 8);
  Change(1, 9);
  // Discarding takes both questions back to the last applied values, so the 8 and the 9 become 4
  // again. The request must be used up by then, or it would affect what follows.
  EXPECT_EQ(CachedStore(1), (Bytes{4, 4}));
  EXPECT_FALSE(DiscardRequested);
}

TEST_F(Callbacks, AFormThatCannotBeAppliedIsReportedAndKeepsItsValues) {
  Open(DriverForm({1}).Numeric(Interactive(1)));
  RecordBoxes();
  driver.routeStatus = EFI_WRITE_PROTECTED;
  RequestOn(kChanged, EFI_BROWSER_ACTION_REQUEST_FORM_SUBMIT_EXIT);
  Change(1, 2);
  EXPECT_THAT(boxes, ElementsAre(testing::Pair(u"Submit error", testing::_)));
  // The failed submission must not cost the user the new value, so the cache keeps the 2.
  EXPECT_EQ(CachedStore(1), Bytes{2});
}

TEST_F(Callbacks, PagesKeepTheirIdsWhenTheDriverAddsARow) {
  Ifr forms = DriverForm({0, 6});
  Open(forms.Checkbox(Interactive(1)).End().Ref(2, {.id = 3, .store = 0}).End().Form(2).Text());
  const uint16_t page = Question(1).pageId;
  const uint16_t growingPage = Page(2).pageId;
  // The builder grows after its forms were opened, so the new row is unknown to the browser until
  // ReplaceForms passes it on.
  forms.SuppressIf().EqIdVal(2, 6).Numeric({.id = 2, .offset = 1});
  driver.onCallback = [&](const Call& call, auto&...) {
    if (call.action == kChanging) driver.ReplaceForms(forms);
    // The new forms are already queued here, but the driver has not returned yet. Draining the
    // queue must do nothing until the one after Change, or the tables would be rebuilt in the
    // middle of the call.
    DrainPackageNotifyQueue();
    EXPECT_EQ(Page(2).controlCount, 1) << "the tables must not move under a driver";
    return EFI_SUCCESS;
  };
  EXPECT_EQ(Change(1, 1), EFI_SUCCESS);
  DrainPackageNotifyQueue();
  EXPECT_EQ(Question(1).pageId, page);
  EXPECT_EQ(Question(2).pageId, growingPage);
  EXPECT_EQ(Question(3).targetPageId, growingPage);
  // The byte changed before the rebuild is still 1 afterwards, and the 6 at offset 1 comes from
  // the store. That 6 makes the condition on question 2 true, so the new row is suppressed.
  EXPECT_EQ(CachedStore(2), (Bytes{1, 6}));
  EXPECT_EQ(EvaluateControlCondition(Question(2)), ConditionCode::Suppressed);
}

}  // namespace
