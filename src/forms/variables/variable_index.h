// The positions that the setup data gives to the variables the engine knows by heart.
#pragma once

#include "platform/efi/base.h"

// The GUID of the variable "Setup".
inline constexpr EFI_GUID kSetupVariableGuid = "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"_guid;

enum VariableIndex : uint32_t {
  VARIDX_SETUP = 0,
  VARIDX_LANGUAGE = 1,  // stored as an ASCII code; questions see its position in the setup language list
  VARIDX_TIMEOUT = 2,   // uint16_t seconds
  VARIDX_USER_DEFAULTS = 3,
  VARIDX_LINK_TABLE = 4,
  VARIDX_ENGINE_SETTINGS = 5,
  VARIDX_HDD_SECURITY = 6,
  VARIDX_BOOT_ORDER = 7,
  VARIDX_LEGACY_DEV_ORDER = 8,
  VARIDX_DELETE_BOOT_OPTION = 9,
  VARIDX_ADD_BOOT_OPTION = 10,
  VARIDX_BOOT_OPTION_COUNT = 11,  // uint16_t, like the other counts
  VARIDX_BOOT_ENTRY_COUNT = 12,
  VARIDX_LEGACY_GROUP_COUNT = 13,
  VARIDX_BOOT_NOW = 15,  // the device count of the current legacy group, or the option chosen for boot now
  VARIDX_DYNAMIC_PAGES = 18,
  VARIDX_DRIVER_OPTION_COUNT = 22,
  VARIDX_DRIVER_ORDER = 23,
  VARIDX_ADD_DRIVER_OPTION = 24,
  VARIDX_DELETE_DRIVER_OPTION = 25,
};

// Questions on these see positions in a list (of languages, of boot options, of legacy devices), and not what the
// variables hold; their defaults and their values are never copied byte for byte.
constexpr bool IsListVariable(uint32_t index) {
  return index == VARIDX_LANGUAGE || index == VARIDX_BOOT_ORDER || index == VARIDX_LEGACY_DEV_ORDER;
}
