// The end of every successful update: the message, the locked keyboard and the reset.
#include "update/image/update_reset.h"

#include "platform/build_settings.h"
#include "platform/partners/console_control.h"
#include "platform/protocol.h"
#include "tests/host/support/setup_fixture.h"
#include "tests/host/uefi/hardware.h"
#include "virtual-board/console/console.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_view_literals;
using host::kEnter;

class UpdateReset : public SetupTest {
 protected:
  UpdateReset() {
    // The board's own keyboard, which the console lock holds back.
    EFI_HANDLE console = nullptr;
    EXPECT_EQ(vboard::InstallKeyboard(console), EFI_SUCCESS);
    gST->ConsoleInHandle = console;
  }

  void FinishUpdate() {
    EnterSetup();
    started = host::Now();
    RunInLoop([] { ResetAfterFirmwareUpdate(); });
  }

  static bool InputLocked() {
    auto* control = LocateProtocol<ConsoleControlProtocol>();
    ConsoleScreenMode mode;
    BOOLEAN locked = false;
    control->GetMode(control, &mode, nullptr, &locked);
    return locked;
  }

  host::Duration started{};
};

TEST_F(UpdateReset, ResetsColdFiveSecondsLaterWhileTheMessageWaits) {
  FinishUpdate();
  EXPECT_TRUE(Shows(u"Update successfully! System will be reset!"));
  EXPECT_TRUE(InputLocked());
  Press(kEnter);  // swallowed by the lock
  RunFor(started + 4900ms - host::Now());
  EXPECT_EQ(reset, std::nullopt);
  EXPECT_TRUE(Shows(u"Update successfully! System will be reset!"));
  RunFor(200ms);
  EXPECT_EQ(reset, EfiResetCold);
}

TEST_F(UpdateReset, OnlyTheLockPasswordLetsTheUserCloseTheMessageAndResetAtOnce) {
  FinishUpdate();
  Type(u"wrong");
  Press(kEnter);
  EXPECT_EQ(reset, std::nullopt);
  Type(kConsoleLockPassword);
  EXPECT_FALSE(InputLocked());
  Press(kEnter);
  EXPECT_EQ(reset, EfiResetCold);
  EXPECT_LT(host::Now() - started, 5s);
}

EFIAPI void ResetThatReturns(EFI_RESET_TYPE, EFI_STATUS, UINTN, const void*) {}

TEST_F(UpdateReset, ShowsItsPostCodeForEverWhenTheResetReturns) {
  EnterSetup();
  gRT->ResetSystem = ResetThatReturns;
  std::vector<uint8_t> codes;
  host::Hardware().onPortWrite = [&](host::PortWrite write) {
    if (write.port != kPostCodePort) return;
    codes.push_back(write.value);
    if (codes.size() == 3) host::Stop();
  };
  bool stopped = false;
  RunInLoop([&] { stopped = host::RunUntilStopped([] { ResetAfterFirmwareUpdate(); }); });
  Type(kConsoleLockPassword);
  Press(kEnter);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(codes, (std::vector<uint8_t>{0x55, 0x55, 0x55}));
}

// The board's console lock, on its own.
TEST_F(UpdateReset, TheBoardsLockSwallowsEveryKeyUpToTheEndOfItsPassword) {
  auto* control = LocateProtocol<ConsoleControlProtocol>();
  EXPECT_EQ(control->LockStdIn(control, u""), EFI_INVALID_PARAMETER);
  EXPECT_FALSE(InputLocked());
  const std::pair<std::u16string_view, bool> typed[] = {
      {u"ab", true},     // still locked
      {u"aabc", false},  // a false start, then the password
      {u"abx", true},
      {u"abcd", false},  // the key after the password comes through
  };
  for (const auto& [keys, locked] : typed) {
    ASSERT_EQ(control->LockStdIn(control, u"abc"), EFI_SUCCESS);
    for (const CHAR16 key : keys) keyboard.Press(key);
    std::u16string through;
    EFI_INPUT_KEY key;
    auto* input = HandleProtocol<EFI_SIMPLE_TEXT_INPUT_PROTOCOL>(gST->ConsoleInHandle);
    while (!EFI_ERROR(input->ReadKeyStroke(input, &key))) through += key.UnicodeChar;
    EXPECT_EQ(InputLocked(), locked) << std::string(keys.begin(), keys.end());
    EXPECT_EQ(through, keys == u"abcd" ? u"d" : u"") << std::string(keys.begin(), keys.end());
  }
}

int gNotified = 0;
EFIAPI EFI_STATUS CountNotification(EFI_KEY_DATA*) {
  ++gNotified;
  return EFI_SUCCESS;
}

TEST_F(UpdateReset, TheBoardsLockHoldsBackKeyNotificationsToo) {
  auto* control = LocateProtocol<ConsoleControlProtocol>();
  auto* input = HandleProtocol<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL>(gST->ConsoleInHandle);
  ASSERT_TRUE(input);
  EFI_KEY_DATA wanted{.Key = {0, u'x'}};
  void* handle = nullptr;
  ASSERT_EQ(input->RegisterKeyNotify(input, &wanted, CountNotification, &handle), EFI_SUCCESS);
  gNotified = 0;
  keyboard.Press(u'x');
  EXPECT_EQ(gNotified, 1);

  ASSERT_EQ(control->LockStdIn(control, u"abc"), EFI_SUCCESS);
  keyboard.Press(u'x');
  EXPECT_EQ(gNotified, 1) << "notified while locked";
  for (const CHAR16 key : u"abc"sv) keyboard.Press(key);
  EFI_KEY_DATA read;
  while (!EFI_ERROR(input->ReadKeyStrokeEx(input, &read))) {
  }
  ASSERT_FALSE(InputLocked());
  keyboard.Press(u'x');
  EXPECT_EQ(gNotified, 2);

  EXPECT_EQ(input->UnregisterKeyNotify(input, handle), EFI_SUCCESS);
  EXPECT_EQ(input->UnregisterKeyNotify(input, handle), EFI_INVALID_PARAMETER);
  keyboard.Press(u'x');
  EXPECT_EQ(gNotified, 2);
}

}  // namespace
