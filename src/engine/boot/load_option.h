// The one reader of Boot#### and Driver#### variables, which an operating system can fill with anything.
#pragma once

#include <optional>

#include "lib/device_path.h"
#include "platform/bytes.h"

inline constexpr uint32_t LOAD_OPTION_ACTIVE = 0x1;
inline constexpr uint32_t LOAD_OPTION_HIDDEN = 0x8;

// Views into the variable's bytes.
struct LoadOption {
  uint32_t attributes;
  ByteView description;   // UTF-16 at any alignment, without the terminator
  ByteView filePathList;  // begins with a well-formed device path; what follows it is unchecked
  ByteView optionalData;

  const DevicePath* Path() const { return reinterpret_cast<const DevicePath*>(filePathList.data()); }
};

// Nothing unless the whole option is sound.
std::optional<LoadOption> ParseLoadOption(ByteView bytes);

// Whether the path names a device of the legacy BIOS.
bool IsLegacyDevicePath(const DevicePath& path);
