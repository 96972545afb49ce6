// The graphical interface between POST and booting, with the whole driver around it.
#include "base/signal_guids.h"
#include "base/state.h"
#include "forms/variables/variable_cache.h"
#include "gui/app/application.h"
#include "gui/app/screen_calls.h"
#include "tests/host/support/machine_fixture.h"
#include "tests/host/uefi/images.h"
#include "tests/host/uefi/pointer.h"

namespace {

using testing::ElementsAre;
using Resolution = host::Display::Resolution;

class PostToSetupTest : public MachineTest {
 protected:
  // The user presses Esc until something has been booted; `inSetup` runs in every pass of setup's own loop.
  void AskForTheMenu(std::function<void()> inSetup) {
    keyboard->Script({1s, SCAN_F8});
    // Runs before each poll of the pointer. Esc is pressed again and again until an entry in
    // events shows that something ran, so a boot option has to record itself there.
    pointer.beforePoll = [this, inSetup] {
      if (PostState == PostPhase::SetupRunning) return inSetup();
      if (events.empty()) keyboard->Press(SCAN_ESC);
    };
    RunPost();
  }

  host::Pointer pointer;
};

TEST_F(PostToSetupTest, EscBootsTheFirstEnabledOptionOfTheOrder) {
  AddBootOption(1, "last");
  AddBootOption(2, "off", std::nullopt, 0);
  AddBootOption(3, "first");
  // Option 2 comes first in the order but has attributes 0, so it is not active and is passed
  // over; option 3 is next, ahead of 1.
  StoreOrder({2, 3, 1});
  AskForTheMenu([] { FAIL() << "setup was entered"; });
  EXPECT_THAT(events, ElementsAre("first"));
  EXPECT_FALSE(pointer.Running());
}

TEST_F(PostToSetupTest, SetupGetsItsDisplayAndPointerBackWhenNothingBoots) {
  const host::DevicePath loader = host::DevicePath().Pci(9).File(u"\\loader.efi");
  host::AddImage(loader, [&](EFI_HANDLE) {
    events.push_back("loader");
    // The loader leaves the display in another mode and then fails, so setup must restore 1024 by
    // 768 itself.
    display->Protocol()->SetMode(display->Protocol(), 1);
    return EFI_LOAD_ERROR;
  });
  StoreBootOption(1, {u"loader", loader});
  StoreOrder({1});

  AskForTheMenu([&] {
    events.push_back("setup");
    EXPECT_EQ(display->Size(), (Resolution{1024, 768}));
    EXPECT_NE(LitArea(), host::Display::Rectangle{});
    EXPECT_TRUE(pointer.Running());
    host::Stop();
  });
  EXPECT_THAT(events, ElementsAre("loader", "setup"));
}

TEST_F(PostToSetupTest, LeavingSetupFreesWhatWasParsedAndBoots) {
  AddBootOption(1, "os");
  keyboard->Script({1s, SCAN_DELETE});
  pointer.beforePoll = [] {
    if (PostState != PostPhase::SetupRunning) return;
    // Set by hand, so that the check at the exit signal can see it cleared.
    gFormsParsed = true;
    CApplication::GetInstance().Quit();
    CApplication::GetInstance().EndModal();
  };
  // By the time this signal arrives, the parsed forms and the variable cache are gone and the
  // screen is dark; booting follows.
  OnSignal(kSetupExitSignal, [&] {
    events.push_back("setup");
    EXPECT_FALSE(gFormsParsed);
    EXPECT_FALSE(*VariableCache);
    EXPECT_EQ(LitArea(), host::Display::Rectangle{});
  });
  RunPost();
  EXPECT_THAT(events, ElementsAre("setup", "os"));
}

}  // namespace
