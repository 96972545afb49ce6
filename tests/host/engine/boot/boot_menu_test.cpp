/*
 * Drives the boot menus with scripted keys on a simulated machine and checks what is booted, in
 * which order, whether setup is asked for and how often the proceed hook runs. One helper loads
 * the driver, lists the options, runs the menu it is given and boots the selection; the tests vary
 * the menu and the keys. Hook handlers are plain functions, so their counts are kept in globals.
 */
#include "engine/boot/boot_menu.h"

#include "engine/board_calls.h"
#include "engine/boot/boot_options.h"
#include "engine/hook_dispatch.h"
#include "engine/hook_table.h"
#include "engine/post/post_screen.h"
#include "platform/scope_exit.h"
#include "tests/host/support/machine_fixture.h"

namespace {

using host::kEnter;
using testing::ElementsAre;
using Steps = std::vector<host::Keyboard::Step>;

int gProceeded = 0;
void CountProceed() { ++gProceeded; }

class BootMenu : public MachineTest {
 protected:
  // The stored order runs against the numbers, so a boot in stored order (2, 1) can be told from
  // one in menu order (1, 2). Option 0 has no attributes and so is not active.
  void AddOptions() {
    AddBootOption(0, "off", EFI_SUCCESS, 0);
    AddBootOption(1, "second", EFI_SUCCESS);
    AddBootOption(2, "first", EFI_SUCCESS);
    StoreOrder({2, 1, 0});
  }

  void Choose(const std::function<void()>& menu, const Steps& keys) {
    static constexpr HookRun kHooks[] = {HookHandlers<HOOK_PROCEED_TO_BOOT, CountProceed>};
    const ScopedValue table(HookTable, kHooks);
    gProceeded = 0;
    ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
    StopPostKeyTimer();
    EXPECT_EQ(EnumerateBootOptions(), EFI_SUCCESS);
    SetPostState(PostPhase::BootMenuRequested);
    ASSERT_EQ(PrepareBootMenu(), EFI_SUCCESS);
    keyboard->Script(keys);
    menu();
    // A key left over means that the menu closed earlier than the test expects.
    EXPECT_TRUE(keyboard->Done());
    BootSelectedMenuEntry();
  }

  host::Keyboard::Step Expect(const std::u16string& text, bool shown = true) {
    return std::function<void()>([=, this] { EXPECT_EQ(console->Shows(text), shown) << console->Text(); });
  }
};

TEST_F(BootMenu, BootsTheChoiceAndThenTheOtherEnabledEntries) {
  AddOptions();
  // Enter at once takes option 1, Esc follows the stored order, and Up wraps from the first row to
  // the setup entry, which boots nothing.
  const struct {
    Steps keys;
    std::vector<std::string> booted;
    int proceeded = 0;
  } cases[] = {
      {{Expect(u"Please select boot device:"), Expect(u"│ off", false), kEnter}, {"second", "first"}},
      {{SCAN_DOWN, kEnter}, {"first", "second"}},
      {{SCAN_ESC}, {"first", "second"}, 1},
      {{SCAN_UP, kEnter}, {}},
  };
  for (const auto& test : cases) {
    Boot([&] {
      Choose(ShowBootMenuWithSetupEntry, test.keys);
      EXPECT_EQ(events, test.booted);
      EXPECT_EQ(EnterSetupRequested, test.booted.empty());
      EXPECT_EQ(gProceeded, test.proceeded);
    });
  }
}

TEST_F(BootMenu, EscBootsNothingThatIsSwitchedOff) {
  AddBootOption(0, "off", EFI_SUCCESS, 0);
  Choose(ShowBbsMenu, {SCAN_ESC});
  EXPECT_THAT(events, ElementsAre());
  EXPECT_EQ(gProceeded, 1);
}

// The text menu leaves by Esc with EFI_ABORTED, the graphical one with EFI_UNSUPPORTED.
EFI_STATUS gMenuAnswer;
// Not reset between cases: the expected 1, 1 and 0 need each Boot to start from zero.
int gProceedCalls;

EFI_STATUS EFIAPI LeavingMenu(EFI_HII_HANDLE, EFI_STRING_ID, EFI_STRING_ID, PostMenuItem*, uint16_t, uint16_t*) {
  return gMenuAnswer;
}

void NoteProceed() { ++gProceedCalls; }

TEST_F(BootMenu, EscOfEitherMenuRunsTheHookAndAnyFailureBootsTheDefault) {
  static constexpr HookRun kHooks[] = {HookHandlers<HOOK_PROCEED_TO_BOOT, NoteProceed>};
  AddOptions();
  const std::pair<EFI_STATUS, int> cases[] = {{EFI_ABORTED, 1}, {EFI_UNSUPPORTED, 1}, {EFI_DEVICE_ERROR, 0}};
  for (const auto& [answer, proceedCalls] : cases) {
    Boot([&, answer = answer, proceedCalls = proceedCalls] {
      gMenuAnswer = answer;
      Choose(
          [] {
            // Replaces the table that Choose has set for this one call, so that only hooks run by
            // the call itself are counted here.
            const std::span<const HookRun> board = std::exchange(HookTable, kHooks);
            EXPECT_EQ(ChooseBootMenuEntry(LeavingMenu), gMenuAnswer);
            HookTable = board;
          },
          {});
      EXPECT_EQ(gProceedCalls, proceedCalls) << answer;
      EXPECT_THAT(events, ElementsAre("first", "second"));
      EXPECT_FALSE(EnterSetupRequested);
    });
  }
}

// Down and Esc must still be read after Enter, which shows that Enter left the empty menu open.
TEST_F(BootMenu, PlainMenuWithoutEntriesIgnoresEnter) { Choose(ShowBbsMenu, {kEnter, SCAN_DOWN, SCAN_ESC}); }

TEST_F(BootMenu, PlainMenuScrollsAndShortensCopies) {
  const std::string longName(40, 'n');
  AddBootOption(0, longName, EFI_SUCCESS);
  AddBootOption(1, "hidden", EFI_SUCCESS, LOAD_OPTION_ACTIVE | LOAD_OPTION_HIDDEN);
  for (uint16_t number = 2; number < 12; ++number) AddBootOption(number, "disk" + std::to_string(number), EFI_SUCCESS);
  Steps keys{Expect(u"│  " + std::u16string(25, u'n') + u"...   │"), Expect(u"▼"), Expect(u"▲", false)};
  keys.insert(keys.end(), 8, SCAN_DOWN);
  keys.insert(keys.end(), {Expect(u"▲"), Expect(u"nnn", false), Expect(u"disk8"), Expect(u"disk9", false), kEnter});
  Choose(ShowBbsMenu, keys);
  EXPECT_EQ(events.at(0), "disk8");
  // The cut to 25 letters and three dots is made for display only: the list keeps all 40.
  EXPECT_EQ(std::u16string((*BootMenuList)[0]).size(), longName.size());
}

}  // namespace
