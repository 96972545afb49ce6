#include "tests/host/support/process.h"

#include <sanitizer/lsan_interface.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/host/uefi/run.h"

namespace host {
namespace {

constexpr int kPassedExitCode = 42;  // not 0, which a stray exit() would give

}  // namespace

pid_t StartChild(const std::function<bool()>& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) Fail("cannot start a process");
  if (child > 0) return child;
  const bool passed = body();
  std::fflush(nullptr);
  _exit(passed ? kPassedExitCode : EXIT_FAILURE);
}

bool ChildPassed(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == kPassedExitCode; }

std::string ReadAndClose(int file) {
  std::string content(lseek(file, 0, SEEK_END), '\0');
  if (pread(file, content.data(), content.size(), 0) < 0) Fail("cannot read what a child process wrote");
  close(file);
  return content;
}

// Code that was cut short had no chance to free what it held.
bool ReportLeaks() { return !WasCutShort() && __lsan_do_recoverable_leak_check() != 0; }

}  // namespace host
