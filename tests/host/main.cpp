// Runs every selected test in a process of its own, so that each starts with the program's globals as the loader left
// them. A single selected test runs in this process, where a debugger can follow it.
#include <gtest/gtest.h>
#include <sanitizer/common_interface_defs.h>
#include <sys/mman.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <map>
#include <thread>

#include "tests/host/support/process.h"

extern "C" const char* __asan_default_options() { return "handle_abort=1:handle_sigill=1:allocator_may_return_null=1"; }
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

constexpr time_t kProcessorSecondsPerTest = 60;
constexpr unsigned kSecondsPerTest = 600;

struct RunningTest {
  std::string name;
  int output;
};

// Listing the tests is the only way to make GoogleTest apply its filter without running them.
std::vector<std::string> SelectedTests() {
  GTEST_FLAG_SET(list_tests, true);
  testing::internal::CaptureStdout();
  [[maybe_unused]] const int listed = RUN_ALL_TESTS();
  testing::internal::GetCapturedStdout();
  GTEST_FLAG_SET(list_tests, false);

  std::vector<std::string> names;
  const testing::UnitTest& all = *testing::UnitTest::GetInstance();
  for (int i = 0; i < all.total_test_suite_count(); ++i) {
    const testing::TestSuite& suite = *all.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j) {
      const testing::TestInfo& test = *suite.GetTestInfo(j);
      if (test.should_run()) names.push_back(std::string(suite.name()) + "." + test.name());
    }
  }
  return names;
}

// A skipped test has not passed.
bool RunHere(const std::string& name) {
  GTEST_FLAG_SET(filter, name);
  return RUN_ALL_TESTS() == 0 && testing::UnitTest::GetInstance()->skipped_test_count() == 0 && !host::ReportLeaks();
}

void OnTimeLimit(int) {
  std::fputs("The test ran out of time, here:\n", stderr);
  __sanitizer_print_stack_trace();
  _exit(EXIT_FAILURE);
}

void LimitTime() {
  std::signal(SIGPROF, OnTimeLimit);
  std::signal(SIGALRM, OnTimeLimit);
  const itimerval limit{{}, {kProcessorSecondsPerTest, 0}};
  setitimer(ITIMER_PROF, &limit, nullptr);
  alarm(kSecondsPerTest);
}

pid_t Start(const RunningTest& test) {
  return host::StartChild([&] {
    dup2(test.output, STDOUT_FILENO);
    dup2(test.output, STDERR_FILENO);
    LimitTime();
    return RunHere(test.name);
  });
}

// Returns the names of the tests that failed.
std::vector<std::string> RunSideBySide(const std::vector<std::string>& names) {
  const size_t processors = std::max(1u, std::thread::hardware_concurrency());
  std::map<pid_t, RunningTest> running;
  std::vector<std::string> failed;
  for (auto next = names.begin(); next != names.end() || !running.empty();) {
    if (next != names.end() && running.size() < processors) {
      const RunningTest test{*next++, memfd_create("output", 0)};
      running[Start(test)] = test;
      continue;
    }
    int status = 0;
    const RunningTest test = running.extract(wait(&status)).mapped();
    const std::string output = host::ReadAndClose(test.output);
    if (host::ChildPassed(status)) continue;
    std::cout << "--- " << test.name << "\n" << output << std::endl;
    failed.push_back(test.name);
  }
  return failed;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  GTEST_FLAG_SET(brief, true);
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

  const std::vector<std::string> names = SelectedTests();
  std::vector<std::string> failed;
  if (names.size() != 1) {
    failed = RunSideBySide(names);
  } else if (!RunHere(names.front())) {
    failed = names;
  }
  for (const std::string& name : failed) std::cout << "FAILED " << name << "\n";
  std::cout << names.size() - failed.size() << " passed, " << failed.size() << " failed" << std::endl;
  _exit(failed.empty() && !names.empty() ? EXIT_SUCCESS : EXIT_FAILURE);
}
