#include "engine/post/hot_keys.h"

#include "base/signal_guids.h"
#include "engine/board_calls.h"
#include "platform/protocol.h"
#include "tests/host/support/machine_fixture.h"

namespace {

using host::Key;

class PostKeys : public MachineTest {
 protected:
  static constexpr uint32_t kControl = 1 << 9;

  PostKeys() {
    SetQuietBoot(QuietBootMode::Off);
    AddBootOption(1, "os");
    OnSignal(kSetupExitSignal,
             [this] { events.push_back(PostState == PostPhase::BootMenuRequested ? "menu" : "setup"); });
  }

  static host::Bytes KeyOption(uint16_t option, uint32_t modifiers, const std::vector<EFI_INPUT_KEY>& keys) {
    const auto stored = host::StoredVariable(u"Boot000" + std::u16string(1, u'0' + option)).value();
    uint32_t crc = 0;
    EXPECT_EQ(gBS->CalculateCrc32(stored.data(), stored.size(), &crc), EFI_SUCCESS);
    host::Bytes bytes = host::ToBytes(static_cast<uint32_t>(modifiers | keys.size() << 30));
    host::Append(bytes, host::ToBytes(crc));
    host::Append(bytes, host::ToBytes(option));
    for (const EFI_INPUT_KEY& key : keys) host::Append(bytes, host::ToBytes(key));
    return bytes;
  }

  // Tries the key both before the handshake, where the timer finds it, and during the wait.
  void ExpectFirstEvent(Key key, const std::string& expected) {
    for (const bool early : {true, false}) {
      Boot([&] {
        SCOPED_TRACE(testing::Message() << "scan " << key.scanCode << " char " << +key.character << " early " << early);
        host::After(early ? 100ms : 2s, [&] { keyboard->Press(key); });
        ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
        host::Advance(1s);
        RunPost();
        EXPECT_EQ(events.at(0), expected);
        EXPECT_EQ(host::Now() < 3s, expected != "os");
      });
    }
  }
};

TEST_F(PostKeys, SetupAndMenuKeysEndTheWait) {
  ExpectFirstEvent(SCAN_DELETE, "setup");
  ExpectFirstEvent(SCAN_F2, "setup");
  ExpectFirstEvent(u'.', "setup");
  ExpectFirstEvent(SCAN_F8, "menu");
  ExpectFirstEvent(Key(SCAN_DELETE).With(EFI_LEFT_SHIFT_PRESSED), "os");
}

TEST_F(PostKeys, KeysOfBootOptionsStartThemUnlessTheyAreStaleOrCutShort) {
  AddBootOption(2, "second");
  AddBootOption(3, "third");
  AddBootOption(4, "changed");
  host::StoreVariable(std::u16string(200, u'n'), kGlobalVariableGuid, {1});
  host::StoreVariable(u"Key0000", kGlobalVariableGuid, KeyOption(2, 0, {{SCAN_F5, 0}}));
  host::StoreVariable(u"key00aB", kGlobalVariableGuid, KeyOption(3, kControl, {{0, u'n'}}));
  host::StoreVariable(u"Key0002", kGlobalVariableGuid, KeyOption(4, 0, {{SCAN_F6, 0}}));
  StoreBootOption(4, {u"renamed"});
  host::Bytes cut = KeyOption(2, 0, {{SCAN_F7, 0}, {0, 0}, {0, 0}});
  cut.pop_back();
  host::StoreVariable(u"Key0003", kGlobalVariableGuid, cut);

  ExpectFirstEvent(SCAN_F5, "second");
  ExpectFirstEvent(Key(u'n').With(EFI_RIGHT_CONTROL_PRESSED), "third");
  ExpectFirstEvent(u'n', "os");
  ExpectFirstEvent(SCAN_F6, "os");
  ExpectFirstEvent(SCAN_F7, "os");
}

TEST_F(PostKeys, AProviderCanClaimAKey) {
  static constexpr HotKeyProvider kProviders[] = {
      [](const KeyCodeData&) -> BootFlowCallback { return nullptr; },
      [](const KeyCodeData& key) -> BootFlowCallback {
        if (key.scanCode != SCAN_F9) return nullptr;
        return [](const BootFlowRecord&) { return SetEnterSetupRequested(SetupRequest::BootFlowPage), EFI_SUCCESS; };
      },
  };
  HotKeyProviders = kProviders;
  ExpectFirstEvent(SCAN_F9, "setup");
  ExpectFirstEvent(SCAN_F10, "os");
}

TEST_F(PostKeys, TheBootMenuIsNotForUsers) {
  struct Case {
    const CHAR16 *user, *administrator;
    Access level;
    const char* first;
  };
  for (const Case& test : {Case{u"abc", u"", Access::Full, "os"}, Case{u"abc", u"xyz", Access::User, "os"},
                           Case{u"abc", u"xyz", Access::Full, "menu"}, Case{u"", u"xyz", Access::None, "menu"}}) {
    Boot([&] {
      SetPasswords(test.user, test.administrator);
      AccessLevel = test.level;
      keyboard->Script({1s, SCAN_F8});
      RunPost();
      EXPECT_EQ(events.at(0), test.first);
    });
  }
}

TEST_F(PostKeys, OtherDriversCanPollTheKeysAndStopTheTimer) {
  host::StoreValue(u"BootOptionSupport", kGlobalVariableGuid, uint32_t{0x300}, kVolatileRuntimeVariable);
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
  EXPECT_EQ(host::StoredValue<uint32_t>(u"BootOptionSupport"), 0x301u);
  const auto* services = LocateProtocol<PostServicesProtocol>();
  services->StopPostKeyTimer();

  // What is typed behind the first key is dropped.
  keyboard->Press(u'x');
  keyboard->Press(SCAN_DELETE);
  BOOLEAN setup = true;
  uint32_t flow = 1;
  EXPECT_EQ(services->CheckPostHotKeys(&setup, &flow), EFI_NOT_READY);

  keyboard->Press(SCAN_F8);
  host::Advance(2s);
  EXPECT_FALSE(keyboard->Done());
  EXPECT_EQ(services->CheckPostHotKeys(&setup, &flow), EFI_SUCCESS);
  EXPECT_FALSE(setup);
  EXPECT_EQ(flow, 6u);
}

}  // namespace
