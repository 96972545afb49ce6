// Optional: the board driver that can spare the user the password at power-on.
#pragma once

#include "platform/efi/base.h"

struct PasswordStateProtocol {
  static constexpr EFI_GUID kGuid = "0302CB4F-AF05-4A16-99A9-31ADCF870890"_guid;

  uint8_t SkipPostPassword;
  uint8_t Reserved[68];
  uint8_t ForcePostPassword;  // 1 overrules SkipPostPassword
};
static_assert(offsetof(PasswordStateProtocol, ForcePostPassword) == 69);
