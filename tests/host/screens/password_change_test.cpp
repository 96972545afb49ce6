/*
 * Changes a password through a fake driver's form and checks both the result reported and the
 * bytes left in the cached store.
 */
#include "screens/dialogs/password_change.h"

#include "tests/host/support/form_driver_fixture.h"

namespace {

using host::Bytes;

class PasswordChange : public FormDriverTest {
 protected:
  PasswordChange() {
    Open(DriverForm(Bytes(8)).Password({.id = 1, .flags = EFI_IFR_FLAG_CALLBACK, .prompt = 9}, 0, 4));
  }
};

// The dialog tells the user what the driver made of the new password.
TEST_F(PasswordChange, IsStoredUnlessItsDriverRefusesIt) {
  struct Case {
    EFI_STATUS answer;
    PasswordResult result;
    Bytes cached;
  };
  // Two UTF-16 characters, low byte first, padded with zeros to the eight bytes of the store.
  const Bytes typed{'a', 0, 'b', 0, 0, 0, 0, 0};
  for (const auto& [answer, result, cached] : {
           Case{EFI_SUCCESS, PasswordResult::Stored, typed},
           Case{EFI_UNSUPPORTED, PasswordResult::Stored, typed},  // the driver takes no part
           Case{EFI_NOT_FOUND, PasswordResult::Stored, typed},
           Case{EFI_ACCESS_DENIED, PasswordResult::Failed, Bytes(8)},
       }) {
    SCOPED_TRACE(answer);
    // Clears what the case before stored; otherwise the refused case would find its bytes still
    // there.
    SetCached(1, 0);
    driver.onCallback = [status = answer](const FakeFormDriver::Call& call, auto&...) {
      // Only the changing step gets the case's answer; other actions succeed.
      return call.action == EFI_BROWSER_ACTION_CHANGING ? status : EFI_SUCCESS;
    };
    EXPECT_EQ(ChangePassword(Question(1), {u"", u"ab", u"ab"}), result);
    EXPECT_EQ(CachedStore(1), cached);
  }
}

}  // namespace
