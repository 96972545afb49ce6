// Random keys and pointer through the whole program, from power-on, while another driver's forms come, change and go.
// Each session is one power-on in a process of its own. It ends when the program resets or boots; after its share of
// the steps, Esc, F10 and Enter must still lead out of setup. A failure names the seed and step that replay it:
//
//   KOVA_ENDURANCE_STEPS=1000000 KOVA_ENDURANCE_SEED=7 build/host-tests --gtest_filter='Endurance.*'
//   KOVA_ENDURANCE_SESSION=7000021 KOVA_ENDURANCE_STEPS=3000 build/host-tests --gtest_filter='Endurance.*'
#include <sanitizer/common_interface_defs.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <iostream>
#include <random>
#include <set>
#include <sstream>

#include "engine/post/handshake.h"
#include "tests/host/endurance/random_user.h"
#include "tests/host/support/process.h"
#include "tests/host/support/setup_fixture.h"
#include "tests/host/uefi/drive.h"
#include "virtual-board/fan_chip/fan_chip.h"

namespace {

constexpr size_t kShortRunSteps = 1500;
constexpr size_t kStepsPerSession = 3000;
constexpr size_t kExitKeys = 24;
constexpr int kProcessorSecondsPerStep = 30;
constexpr host::Duration kVirtualTimePerStep = 10min;

uint64_t FromEnvironment(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 0) : fallback;
}

// Where a failing session was, for the watchdogs' messages.
struct Position {
  uint64_t seed = 0;
  size_t step = 0;
} gPosition;

void SayWhere(const char* what) {
  std::fprintf(stderr, "endurance: %s, session seed %llu, step %zu\n", what,
               static_cast<unsigned long long>(gPosition.seed), gPosition.step);
}

void OnStuckStep(int, siginfo_t* info, void*) {
  if (info->si_code != SI_TIMER) return;  // not the watchdog's own alarm
  SayWhere("a step took longer than its bound");
  __sanitizer_print_stack_trace();
  _exit(EXIT_FAILURE);
}

// An alarm on the processor time of each step, so that a loop that never waits shows where it is. Processor time, so
// that a busy machine does not set it off.
class StepWatchdog {
 public:
  StepWatchdog() {
    struct sigaction action {};
    action.sa_sigaction = OnStuckStep;
    action.sa_flags = SA_SIGINFO;
    sigaction(SIGUSR2, &action, nullptr);
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGUSR2;
    if (timer_create(CLOCK_PROCESS_CPUTIME_ID, &event, &timer_) != 0) host::Fail("no timer for the watchdog");
  }
  ~StepWatchdog() { timer_delete(timer_); }

  void Rearm() {
    const itimerspec bound{{}, {kProcessorSecondsPerStep, 0}};
    timer_settime(timer_, 0, &bound, nullptr);
  }

 private:
  timer_t timer_{};
};

struct SessionReport {
  size_t steps = 0;
  std::string ending;
  std::set<std::string> screens;
};

class Endurance : public SetupTest {
 protected:
  Endurance() {
    EXPECT_EQ(vboard::InstallFanChip(), EFI_SUCCESS);
    AddBootOption(1, "returns", EFI_SUCCESS);
    AddBootOption(2, "takes over");
  }

  // In a process of its own; false when it failed there.
  std::optional<SessionReport> RunSession(uint64_t seed, size_t steps) {
    const int file = memfd_create("session", 0);
    const pid_t child = host::StartChild([&] {
      const SessionReport report = PlaySession(seed, steps);
      std::ostringstream out;
      out << report.steps << '\n' << report.ending << '\n';
      for (const std::string& screen : report.screens) out << screen << '\n';
      const std::string text = out.str();
      const bool written = write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      if (testing::Test::HasFailure()) SayWhere("an expectation failed");
      return written && !testing::Test::HasFailure();
    });
    int status = 0;
    waitpid(child, &status, 0);
    std::istringstream in(host::ReadAndClose(file));
    if (!host::ChildPassed(status)) {
      // Killed from outside (the kernel's out-of-memory killer, say), the session had no chance to say where it was.
      if (WIFSIGNALED(status))
        std::cerr << "endurance: the session's process was ended by signal " << WTERMSIG(status) << '\n';
      return std::nullopt;
    }
    SessionReport report;
    in >> report.steps >> std::ws;
    std::getline(in, report.ending);
    for (std::string line; std::getline(in, line);) report.screens.insert(line);
    return report;
  }

 private:
  SessionReport PlaySession(uint64_t seed, size_t steps) {
    gPosition = {seed, 0};
    StepWatchdog watchdog;
    RandomUser user(seed, keyboard, pointer, display.Size());
    SessionReport report;
    size_t exitKeys = 0;
    bool exited = false;

    std::function<void()> step = [&] {
      watchdog.Rearm();
      gPosition.step = ++report.steps;
      if (const std::string screen = ScreenName(); !screen.empty()) report.screens.insert(screen);
      if (report.steps <= steps) {
        user.Act();
      } else if (exitKeys < kExitKeys) {
        keyboard.Press(RandomUser::ExitKey(exitKeys++));
      } else {
        SayWhere(("Esc, F10 and Enter do not lead out of setup, on \"" + ScreenName() + '"').c_str());
        host::Fail("setup cannot be left");
      }
      keyboard.Script({step});
    };
    WatchVirtualTime(report.steps);

    watchdog.Rearm();
    keyboard.Script({1s, user.EntryKey(), step});
    reset = host::RunUntilReset([&] { exited = RunPost(1000h).has_value(); });
    report.ending = reset ? "reset" : exited ? "returned" : "booted";
    return report;
  }

  // The engine page or the dialog on screen, by its title; empty outside setup.
  static std::string ScreenName() {
    const ITEM_NODE* screen = gScreens->pageOnScreen.get();
    if (!screen || !screen->element) return "";
    if (!gScreens->IsCovered() && gScreens->IsInAdvancedMode()) return "page " + host::ToUtf8(PageTitle());
    const auto texts = TextsIn(screen->element);
    return (gScreens->IsCovered() ? "dialog " : "screen ") + (texts.empty() ? "" : host::ToUtf8(texts.front()));
  }

  // A wait of the program that outlasts any timer it sets is a hang too.
  static void WatchVirtualTime(const size_t& steps) {
    host::SetTimeLimit(host::Duration::max());
    auto check = std::make_shared<std::function<void()>>();
    *check = [&steps, check, last = size_t{0}]() mutable {
      if (steps == last) {
        SayWhere("the program waited without end");
        host::Fail("no step in virtual time");
      }
      last = steps;
      host::After(kVirtualTimePerStep, *check);
    };
    host::After(kVirtualTimePerStep, *check);
  }

  host::Drive usbDrive{host::DevicePath().Pci(2).Usb(0).Partition(1)};
};

// In the update utility F10 does nothing: Esc asks to leave, and the way out is Yes. On its empty folder list Enter
// does nothing either, so a first Esc that asks leaves the second to answer no, round after round.
TEST_F(Endurance, TheKeysThatEndASessionLeaveTheUpdateUtilityWhenTheFirstEscAsks) {
  host::StoreValue(kEnterUpdateName, kEnterUpdateGuid, uint8_t{1});
  EnterSetup();
  ASSERT_TRUE(Shows(u"Please select the BIOS update method.")) << testing::PrintToString(Texts());
  Press(host::kEnter);  // chooses the drives
  Press(host::kEnter);  // and goes to them
  Press(host::kEnter);  // opens the empty first drive
  ASSERT_TRUE(Shows(u"KOVA VX Flash 3 Utility v03.00")) << testing::PrintToString(Texts());
  ASSERT_TRUE(Shows(u"File Path: fs0:\\"));
  const auto left = [&] { return reset || !events.empty() || ProgramHasEnded(); };
  for (size_t n = 0; n < kExitKeys && !left(); ++n) Press(RandomUser::ExitKey(n));
  EXPECT_TRUE(left()) << testing::PrintToString(Texts());
}

TEST_F(Endurance, RandomKeysAndPointerNeverCrashOrHangAndSetupCanBeLeft) {
  const uint64_t seed = FromEnvironment("KOVA_ENDURANCE_SEED", 1);
  const size_t steps = FromEnvironment("KOVA_ENDURANCE_STEPS", kShortRunSteps);
  const auto started = std::chrono::steady_clock::now();
  std::map<std::string, size_t> endings;
  std::set<std::string> screens;
  size_t done = 0, sessions = 0;
  // KOVA_ENDURANCE_SESSION replays the one session that a failure names.
  const uint64_t only = FromEnvironment("KOVA_ENDURANCE_SESSION", 0);
  while (done < steps && (!only || sessions == 0)) {
    const uint64_t sessionSeed = only ? only : seed * 1'000'003 + sessions;
    ++sessions;
    const size_t length = std::min(kStepsPerSession, steps - done);
    const auto report = RunSession(sessionSeed, length);
    ASSERT_TRUE(report) << "the session of seed " << sessionSeed << " failed; KOVA_ENDURANCE_SESSION=" << sessionSeed
                        << " KOVA_ENDURANCE_STEPS=" << length << " replays it";
    done += report->steps;
    ++endings[report->ending];
    screens.insert(report->screens.begin(), report->screens.end());
    std::cout << "endurance: " << done << " steps, " << sessions << " sessions, " << screens.size() << " screens"
              << std::endl;
  }
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "endurance: " << done << " steps in " << sessions << " sessions, " << seconds << " s; " << screens.size()
            << " screens seen; endings:";
  for (const auto& [ending, count] : endings) std::cout << ' ' << ending << ' ' << count;
  std::cout << std::endl;
  if (std::getenv("KOVA_ENDURANCE_SCREENS")) {
    for (const std::string& screen : screens) std::cout << "  " << screen << '\n';
  }
  EXPECT_GT(screens.size(), 5u) << "the input hardly reached beyond the first screen";
}

}  // namespace
