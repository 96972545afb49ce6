/*
 * Runs test bodies in forked copies of the test process, so that a simulated boot or an injected
 * fault leaves the parent's state alone. A child hands back one string through a memory file, and
 * its exit status says whether it passed. Boot carries non-volatile variables over in that string.
 * Sweep first counts the fault points in a run without a fault, then has ForEachCase repeat the
 * attempt with one point failing at a time and tally how the runs ended.
 */
#include "tests/host/support/firmware_fixture.h"

#include <sys/mman.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <numeric>
#include <optional>
#include <random>
#include <sstream>

#include "tests/host/support/process.h"
#include "tests/host/uefi/events.h"

namespace {

// Far more than a run of the whole program takes under the sanitizers, so that only a run that loops for ever meets it.
constexpr time_t kProcessorSecondsPerChild = 60;
// A sample is the same on every run; the sweep in full sees them all.
constexpr unsigned kSweepSeed = 1246;
constexpr int kSweepProcesses = 4;

// Needs a running test, since it reads the current test's result.
int FailedParts() {
  const testing::TestResult& result = *testing::UnitTest::GetInstance()->current_test_info()->result();
  int failed = 0;
  for (int i = 0; i < result.total_part_count(); ++i) failed += result.GetTestPartResult(i).failed();
  return failed;
}

// Runs `body` in a copy of this process that writes the text it returns into `file`. The copy fails by its own
// failures, not by those that the test had before it.
pid_t StartWriter(int file, const std::function<std::string()>& body) {
  // Taken before the fork: the child inherits the failures recorded so far and must not be blamed
  // for them.
  const int failedBefore = FailedParts();
  return host::StartChild([&] {
    const itimerval limit{{}, {kProcessorSecondsPerChild, 0}};
    // Set in the child, because a fork does not inherit timers. It counts processor time, so
    // waiting costs nothing, and its signal ends a child that loops.
    setitimer(ITIMER_PROF, &limit, nullptr);
    const std::string result = body();
    return write(file, result.data(), result.size()) >= 0 && FailedParts() == failedBefore && !host::ReportLeaks();
  });
}

// Gives the text that `body` returned in a child process, or nothing if it failed there.
std::optional<std::string> RunInChild(const std::function<std::string()>& body) {
  // A memory file holds a text of any length. With a pipe, a long one could block the child while
  // the parent waits for it to exit.
  const int file = memfd_create("result", 0);
  const pid_t child = StartWriter(file, body);
  int status = 0;
  waitpid(child, &status, 0);
  // Read before the status is checked, so the file is closed after a failure too.
  std::string result = host::ReadAndClose(file);
  if (!host::ChildPassed(status)) return std::nullopt;
  return result;
}

void Arm(SweptFault fault, size_t nth) {
  if (fault == SweptFault::Allocation) {
    host::FailAllocation(nth);
  } else {
    host::FailVariableWrite(nth);
  }
}

size_t Count(SweptFault fault) {
  return fault == SweptFault::Allocation ? host::AllocationCount() : host::VariableWriteCount();
}

// Points count from 1. With 100 points, 10 samples and `always` {5, 200}, the result is the 10
// drawn, plus 5 if it was not among them; 200 lies past the end and is dropped. KOVA_SWEEP_AT
// overrides all this with a single point, to repeat one case.
std::vector<size_t> SweepPoints(size_t count, size_t samples, std::span<const size_t> always) {
  if (const char* only = getenv("KOVA_SWEEP_AT")) return {std::stoul(only)};
  std::vector<size_t> points(count);
  std::iota(points.begin(), points.end(), 1);
  if (getenv("KOVA_FULL_SWEEP") || samples >= count) return points;
  std::vector<size_t> sample;
  std::sample(points.begin(), points.end(), std::back_inserter(sample), samples, std::mt19937(kSweepSeed));
  for (const size_t point : always) {
    if (point <= count && std::find(sample.begin(), sample.end(), point) == sample.end()) sample.push_back(point);
  }
  return sample;
}

}  // namespace

std::optional<std::string> FirmwareTest::InChild(const std::function<std::string()>& body) { return RunInChild(body); }

FirmwareTest::~FirmwareTest() { EXPECT_EQ(host::CurrentTpl(), TPL_APPLICATION) << "a raised TPL was not restored"; }

void FirmwareTest::Boot(const std::function<void()>& body) {
  // Whatever else the body changes in memory vanishes with the child, as at a reset.
  const auto flash = RunInChild([&] {
    body();
    return host::SaveNonVolatileVariables();
  });
  // Returns on failure, so the parent's variables stay as they were.
  ASSERT_TRUE(flash) << "the boot failed";
  host::RestoreNonVolatileVariables(*flash);
}

void FirmwareTest::ForEachFailedAllocation(const std::function<void()>& attempt) {
  for (size_t nth = 1;; ++nth) {
    const auto outcome = RunInChild([&] {
      host::FailAllocation(nth);
      attempt();
      return std::string(host::AllocationFailed() ? "failed" : "");
    });
    ASSERT_TRUE(outcome) << "with allocation " << nth << " failing";
    // An empty text means that `nth` lay beyond the last allocation. An attempt with three
    // allocations runs four times, the last without a fault.
    if (outcome->empty()) return;
  }
}

std::map<std::string, size_t> FirmwareTest::Sweep(SweptFault fault, const SweptAttempt& attempt, size_t samples,
                                                  std::span<const size_t> always, std::vector<const void*> sites) {
  // The number of points, then those of the sites.
  const auto counted = RunInChild([&] {
    std::optional<host::AllocationSiteWatch> watch;
    if (fault == SweptFault::Allocation && !sites.empty()) watch.emplace(std::move(sites));
    size_t first = 0;
    // The attempt calls this where the swept part begins; what it allocates or writes earlier is
    // not counted.
    attempt([&] { first = Count(fault); });
    std::string points = std::to_string(Count(fault) - first);
    if (!watch) return points;
    EXPECT_TRUE(watch->FoundEach()) << "a site made no allocation of its own";
    for (const size_t serial : watch->Found()) {
      // Turns a serial into a point relative to the start: with `first` 10, serial 12 is point 3.
      if (serial >= first) points += " " + std::to_string(serial - first + 1);
    }
    return points;
  });
  EXPECT_TRUE(counted) << "without a fault";
  if (!counted) return {};
  std::istringstream numbers(*counted);
  size_t count = 0;
  // A text of "40 3 17" means 40 points, of which 3 and 17 belong to the sites and are run in
  // every sample.
  numbers >> count;
  std::vector<size_t> chosen(always.begin(), always.end());
  for (size_t point = 0; numbers >> point;) chosen.push_back(point);
  const char* failing = fault == SweptFault::Allocation ? "allocation " : "variable write ";
  return ForEachCase(
      count, samples,
      [&](size_t nth) {
        SCOPED_TRACE(failing + std::to_string(nth) + " failing");
        // Armed at the same moment at which counting began, so that `nth` means the same point in
        // both runs.
        return attempt([&] { Arm(fault, nth); });
      },
      chosen);
}

std::map<std::string, size_t> FirmwareTest::ForEachCase(size_t count, size_t samples,
                                                        const std::function<std::string(size_t)>& attempt,
                                                        std::span<const size_t> always) {
  // A few runs side by side; each writes its ending into a file of its own.
  struct Running {
    size_t number;
    int file;
  };
  std::map<pid_t, Running> running;
  std::map<std::string, size_t> endings;
  const auto collect = [&] {
    int status = 0;
    // Takes whichever child ends first. No other child of this process may be outstanding, as `at`
    // throws for an unknown one.
    const pid_t child = wait(&status);
    const Running run = running.at(child);
    running.erase(child);
    const std::string ending = host::ReadAndClose(run.file);
    EXPECT_TRUE(host::ChildPassed(status)) << "in case " << run.number;
    // A failed case is reported but left out of the tally, so the totals can be less than the
    // number of runs.
    if (host::ChildPassed(status)) ++endings[ending];
  };
  for (const size_t number : SweepPoints(count, samples, always)) {
    // At the limit, one run must end before the next starts.
    if (running.size() == kSweepProcesses) collect();
    const int file = memfd_create("ending", 0);
    const pid_t child = StartWriter(file, [&] { return attempt(number); });
    running[child] = {number, file};
  }
  while (!running.empty()) collect();
  if (getenv("KOVA_FULL_SWEEP")) {
    for (const auto& [ending, times] : endings) std::cout << "  " << times << " runs: " << ending << "\n";
  }
  return endings;
}
