// The board's settings profile: a header that names the board and the layout of its settings, then a copy of the
// settings variable. Setup saves and loads it through the board's callback without knowing what it holds.
#pragma once

#include "platform/bytes.h"
#include "platform/vector.h"

namespace vboard {

// What a profile was made for. A file for another board or layout is refused as a whole.
struct ProfileIdentity {
  uint16_t platform;
  uint16_t cpuFamily;
  uint16_t controlVersion;
};

inline constexpr ProfileIdentity kThisBoard{0x0B61, 0x0017, 1};

// The answers of a load, as the profile page tells them.
enum ProfileResult : int64_t {
  kProfileLoaded = 0,
  kProfileDamaged = -1,
  kProfileOtherPlatform = -2,
  kProfileOtherCpuFamily = -3,
  kProfileOtherControlVersion = -4,
};

// Empty when memory is short.
Vector<uint8_t> MakeProfile(const ProfileIdentity& identity, ByteView settings);

// The settings that `file` carries, when it is whole, for `identity`, and holds exactly `settingsSize` bytes of them.
// Anything else leaves `settings` empty.
ProfileResult ReadProfile(ByteView file, const ProfileIdentity& identity, size_t settingsSize, ByteView& settings);

}  // namespace vboard
