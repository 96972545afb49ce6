/*
 * Runs pieces of a test in child processes, so that what they do to memory and globals is gone
 * when they end. Text written to an in-memory file is what comes back, and the parent reads it
 * after the child has exited. Boot carries the non-volatile variables that way, and the allocation
 * sweep a word on whether its fault was met.
 */
#include "tests/host/support/firmware_test.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "tests/host/support/process.h"
#include "tests/host/uefi/events.h"

namespace {

// Gives the text that `body` returned in a child process, or nothing if it failed there.
std::optional<std::string> RunInChild(const std::function<std::string()>& body) {
  const int file = memfd_create("result", 0);
  const pid_t child = host::StartChild([&] {
    const std::string result = body();
    // An empty text writes 0 bytes and still passes, so the caller can tell an empty result from a
    // failed child.
    return write(file, result.data(), result.size()) >= 0 && !testing::Test::HasFailure() && !host::ReportLeaks();
  });
  int status = 0;
  waitpid(child, &status, 0);
  // Read before the status is checked, so that the file is closed on failure too.
  std::string result = host::ReadAndClose(file);
  if (!host::ChildPassed(status)) return std::nullopt;
  return result;
}

}  // namespace

FirmwareTest::~FirmwareTest() { EXPECT_EQ(host::CurrentTpl(), TPL_APPLICATION) << "a raised TPL was not restored"; }

void FirmwareTest::Boot(const std::function<void()>& body) {
  const auto flash = RunInChild([&] {
    body();
    return host::SaveNonVolatileVariables();
  });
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
    // Empty means that `nth` lies past the last allocation: an attempt that makes three runs four
    // times.
    if (outcome->empty()) return;
  }
}
