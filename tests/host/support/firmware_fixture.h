// The fixture for tests of code that needs UEFI.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "tests/host/uefi/clock.h"
#include "tests/host/uefi/firmware.h"
#include "tests/host/uefi/handles.h"
#include "tests/host/uefi/implement.h"
#include "tests/host/uefi/memory.h"
#include "tests/host/uefi/run.h"
#include "tests/host/uefi/variables.h"

// What a sweep fails, one at a time: the n-th allocation or the n-th SetVariable from the start of the attempt.
enum class SweptFault { Allocation, VariableWrite };

// Powers the machine on before the members of a derived fixture are made, so those can be devices.
class FirmwareTest : public testing::Test {
 protected:
  FirmwareTest() { host::PowerOn(); }
  ~FirmwareTest() override;

  // Runs `body` as one boot: in a copy of this process, of which only the non-volatile variables come back. The test
  // itself must leave the program's globals alone, so that each boot finds them fresh.
  static void Boot(const std::function<void()>& body);

  // Runs `attempt` with its first allocation failing, then its second, and so on until one meets no failure. Each run
  // is a copy of this process, so all start alike; a leak or a failed expectation in any of them fails the test.
  static void ForEachFailedAllocation(const std::function<void()>& attempt);

  // Gives the text that `body` returned in a copy of this process, or nothing if it failed there.
  static std::optional<std::string> InChild(const std::function<std::string()>& body);

  // Runs `attempt` once without a fault, to count the allocations or writes that it makes after it calls the function
  // that it is given, and then again with the first of them failing, the second, and so on; or, unless KOVA_FULL_SWEEP
  // is set in the environment, with a seeded sample of `samples` of them (KOVA_SWEEP_AT=n runs the n-th alone). Each
  // run is a copy of this process, limited in time, and gives a word for how it ended; a crash, a sanitizer report, a
  // leak or a failed expectation fails the test. Gives how often each word came. The points in `always` join the
  // sample: those where a fault was once found. So do the first few allocations made within each of the functions
  // `sites`, found on the run without a fault, which stay the same points however the numbers move.
  using SweptAttempt = std::function<std::string(const std::function<void()>& startFaults)>;
  static std::map<std::string, size_t> Sweep(SweptFault fault, const SweptAttempt& attempt, size_t samples,
                                             std::span<const size_t> always = {}, std::vector<const void*> sites = {});
  // The same for cases 1 to `count` of the test's own.
  static std::map<std::string, size_t> ForEachCase(size_t count, size_t samples,
                                                   const std::function<std::string(size_t)>& attempt,
                                                   std::span<const size_t> always = {});
};
