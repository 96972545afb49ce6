// The fixture for the board's own code: setup's variables as the vendor interface hands them out, without the engine.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/efi/base.h"
#include "tests/host/support/firmware_fixture.h"

class BoardInfoTest : public FirmwareTest {
 protected:
  // Installs the interface, with "Setup", "ZFan" and the overclocking variable of their real sizes, all zero.
  // InitBoardInfo is left to the test.
  BoardInfoTest();
  ~BoardInfoTest() override;

  // The live buffer of a variable; a test may resize it, or erase it from `variables`.
  std::vector<uint8_t>& Variable(const std::u16string& name) { return variables[name]; }

  std::map<std::u16string, std::vector<uint8_t>> variables;
  EFI_GUID guidOf(const std::u16string& name) const;
};
