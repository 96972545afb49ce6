// The fixture for tests of code that needs UEFI.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "tests/host/uefi/clock.h"
#include "tests/host/uefi/firmware.h"
#include "tests/host/uefi/handles.h"
#include "tests/host/uefi/implement.h"
#include "tests/host/uefi/memory.h"
#include "tests/host/uefi/run.h"
#include "tests/host/uefi/variables.h"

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
};
