// A board that times the driver installs this before the driver starts. The driver marks each step of its road as
// the step ends; the board writes the time beside it.
#pragma once

#include "platform/efi/base.h"

struct TimelineProtocol {
  static constexpr EFI_GUID kGuid = "3B8E0F4C-9D21-4E7A-A6C5-1F2D7B90E34A"_guid;

  void(EFIAPI* Mark)(const char* step);
};
