// The fixture for tests of the boot option lists and their orders.
#pragma once

#include "engine/boot/boot_entries.h"
#include "forms/variables/variable_cache.h"
#include "tests/host/support/boot_options.h"
#include "tests/host/support/form_driver_fixture.h"

class BootOptionsTest : public FormDriverTest {
 protected:
  static constexpr uint16_t kOff = 0xFFFF;

  // What the handshake does.
  static void Enumerate();
  // Also parses a form with a row for each of the three orders, and builds the default sets.
  void EnterSetup();

  static std::vector<uint16_t> Cached(VariableIndex index = VARIDX_BOOT_ORDER);
  // Chooses a value for the row at this index of the variable's 16-bit numbers.
  static void Choose(uint32_t row, uint16_t value, VariableIndex index = VARIDX_BOOT_ORDER);

  // The text and value of each option of a question; the default's text starts with '*'.
  using Choice = std::pair<std::u16string, uint64_t>;
  static std::vector<Choice> Choices(const ControlRecord& control);

  // "-" for an entry without a name; a disabled one is in brackets.
  static std::vector<std::u16string> EntryNames(EntryOrder order, DisabledTest test = DisabledTest::ByAttribute);
};
