// Running out of memory anywhere between loading the driver and booting.
#include "engine/signal_guids.h"
#include "tests/host/support/board_forms.h"
#include "tests/host/support/machine_test.h"
#include "tests/host/uefi/pointer.h"
#include "virtual-board/stand_ins.h"

namespace {

// Setup waits for the user much longer than this only when it has stopped listening.
constexpr auto kLongestRun = 10min;

class WholeRun : public MachineTest {
 protected:
  WholeRun() {
    EXPECT_EQ(vboard::InstallImageStore(), EFI_SUCCESS);
    InstallBoardForms();
    AddBootOption(1, "os");
    RecordSignal(kSetupEnterSignal, "setup");
  }

  // The user enters setup, then leaves it without saving by Esc and Enter, through the front page, and so also
  // dismisses any message on the way.
  std::string EnterSetupAndLeave() {
    std::vector<host::Keyboard::Step> keys = {1s, SCAN_DELETE, 5s};
    for (int i = 0; i < 6; ++i) keys.insert(keys.end(), {SCAN_ESC, 1s, host::kEnter, 2s});
    keyboard->Script(keys);
    if (EFI_ERROR(LoadDriver())) return "not loaded";
    std::optional<EFI_STATUS> result;
    const auto reset = host::RunUntilReset([&] { result = RunPost(kLongestRun); });
    const bool setup = std::find(events.begin(), events.end(), "setup") != events.end();
    const bool booted = !events.empty() && events.back() == "os";
    if (reset) return setup ? "reset from setup" : "reset";
    if (booted) return setup ? "booted after setup" : "booted without setup";
    if (result) return "handshake failed";
    ADD_FAILURE() << "still running after " << kLongestRun / 1min << " minutes";
    return "hung";
  }

  host::Pointer pointer;
};

TEST_F(WholeRun, EndsInAnErrorOrAFallbackWhicheverAllocationFails) {
  Sweep(
      SweptFault::Allocation,
      [this](const auto& startFaults) {
        startFaults();
        return EnterSetupAndLeave();
      },
      24);
}

}  // namespace
