#include "engine/browser/form_browser.h"

#include "base/state.h"
#include "forms/config/browser_data.h"
#include "forms/questions/driver_call.h"
#include "lib/text.h"
#include "platform/protocol.h"
#include "tests/host/support/form_driver_fixture.h"
#include "tests/host/uefi/implement.h"
#include "tests/host/uefi/status_codes.h"

namespace {

using host::Bytes;

class FormBrowserTest : public FormDriverTest {
 protected:
  FormBrowserTest() { Open(DriverForm({1, 2, 3, 4}).Numeric({.id = 7}).End()); }

  static EFI_STATUS Put(std::u16string results, const CHAR16* name = u"Nv") {
    UINTN size = StrSize(results.c_str());
    return FormBrowser.BrowserCallback(&FormBrowser, &size, results.data(), false, &kDriverStoreGuid, name);
  }

  static EFI_STATUS Send(std::vector<EFI_HII_HANDLE> handles) {
    return FormBrowser.SendForm(&FormBrowser, handles.data(), handles.size(), nullptr, 0, nullptr, nullptr);
  }
};

TEST_F(FormBrowserTest, GivesTheStoreOfTheQuestionBeingCalled) {
  const DriverCallScope calling;
  const CallbackContextScope context(driver.Handle(), Question(7).variableIndex);
  SetCached(7, 9);
  UINTN size = 0;
  ASSERT_EQ(FormBrowser.BrowserCallback(&FormBrowser, &size, nullptr, true, nullptr, nullptr), EFI_BUFFER_TOO_SMALL);
  std::vector<CHAR16> results(size / sizeof(CHAR16));
  ASSERT_EQ(FormBrowser.BrowserCallback(&FormBrowser, &size, results.data(), true, nullptr, nullptr), EFI_SUCCESS);
  EXPECT_EQ(std::u16string(results.data()), u"OFFSET=0&WIDTH=4&VALUE=04030209");

  // A value that changes between the question for the size and the one for the results is given as it is now.
  UINTN none = 0;
  ASSERT_EQ(FormBrowser.BrowserCallback(&FormBrowser, &none, nullptr, true, nullptr, nullptr), EFI_BUFFER_TOO_SMALL);
  SetCached(7, 5);
  ASSERT_EQ(FormBrowser.BrowserCallback(&FormBrowser, &size, results.data(), true, nullptr, nullptr), EFI_SUCCESS);
  EXPECT_EQ(std::u16string(results.data()), u"OFFSET=0&WIDTH=4&VALUE=04030205");
}

TEST_F(FormBrowserTest, AppliesEachBlockAtItsOffsetAndOnlyToTheCache) {
  const DriverCallScope calling;
  EXPECT_EQ(Put(u"OFFSET=3&WIDTH=1&VALUE=aa&OFFSET=0001&WIDTH=0002&VALUE=ccbb"), EFI_SUCCESS);
  EXPECT_EQ(CachedStore(7), (Bytes{1, 0xBB, 0xCC, 0xAA}));

  host::Install(&FormBrowser);
  EXPECT_EQ(SetBrowserData(Bytes{5, 6, 7, 8}, &kDriverStoreGuid, u"Nv"), EFI_SUCCESS);
  EXPECT_EQ(CachedStore(7), (Bytes{5, 6, 7, 8}));
  EXPECT_EQ(driver.store, (Bytes{1, 2, 3, 4}));
}

TEST_F(FormBrowserTest, RefusedResultsChangeNothing) {
  const std::u16string sound = u"OFFSET=0&WIDTH=1&VALUE=ff";
  EXPECT_EQ(Put(sound), EFI_UNSUPPORTED);
  const DriverCallScope calling;
  EXPECT_EQ(Put(sound, u"Other"), EFI_NOT_FOUND);
  EXPECT_EQ(Put(sound, nullptr), EFI_NOT_FOUND);
  for (const CHAR16* bad : {u"&OFFSET=3&WIDTH=2&VALUE=ffff", u"&OFFSET=ffffffffffffffff&WIDTH=2&VALUE=ffff",
                            u"&OFFSET=1&VALUE=ff", u"&OFFSET=1&WIDTH=1"}) {
    EXPECT_EQ(Put(sound + bad), EFI_INVALID_PARAMETER);
  }
  for (const auto& [kind, status] :
       {std::pair{kVariableEfiStore, EFI_INVALID_PARAMETER}, {kVariableNameValue, EFI_UNSUPPORTED}}) {
    const CallbackContextScope context(driver.Handle(), Question(7).variableIndex);
    FindVariable(Question(7).variableIndex)->flags = kind;
    UINTN size = 0;
    EXPECT_EQ(FormBrowser.BrowserCallback(&FormBrowser, &size, nullptr, true, nullptr, nullptr), status);
  }
  EXPECT_EQ(CachedStore(7), (Bytes{1, 2, 3, 4}));
}

TEST_F(FormBrowserTest, SendFormRefusesNoHandlesAndNesting) {
  RecordBoxes();
  EXPECT_EQ(Send({}), EFI_INVALID_PARAMETER);
  InSetup = true;
  EXPECT_EQ(Send({driver.Handle()}), EFI_UNSUPPORTED);
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes[0].first, u"SendForm Unsupported");
}

TEST_F(FormBrowserTest, TakesThePlaceOfAnotherBrowser) {
  EFI_FORM_BROWSER2_PROTOCOL other{};
  host::Install(&other);
  RemoveOtherFormBrowser();
  EXPECT_EQ(LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>(), nullptr);
}

TEST_F(FormBrowserTest, AnotherBrowserThatStaysIsLogged) {
  EFI_FORM_BROWSER2_PROTOCOL other{};
  host::Install(&other);
  host::Implement(gBS->UninstallProtocolInterface, [](auto...) { return EFI_ACCESS_DENIED; });
  RemoveOtherFormBrowser();
  EXPECT_THAT(host::DebugText(), testing::HasSubstr("Removing the other form browser failed: EFI_ACCESS_DENIED\n"));
}

}  // namespace
