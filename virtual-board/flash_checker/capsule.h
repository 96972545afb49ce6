// The board's firmware capsules: what a ".CAP" file holds, and the check that comes before any of it is written.
//
//   | header (32 bytes) | the volume for flash.fd, from the image offset | P-256 signature of all before it (64 bytes)
//   |
//
// Header: the firmware-capsule GUID, its size (32) at 16, flags at 20, the capsule's whole size at 24 and the image
// offset (u16) at 28. The volume carries a facts file that names the board model, the version and the build date.
#pragma once

#include <string_view>

#include "platform/bytes.h"
#include "platform/efi/base.h"
#include "update/image/image_checker.h"
#include "virtual-board/firmware_facts.h"

namespace vboard {

inline constexpr size_t kCapsuleHeaderSize = 32;
inline constexpr size_t kCapsuleSignatureSize = 64;
inline constexpr size_t kPublicKeySize = 65;  // an uncompressed P-256 point

// Nothing when the volume has no well-formed facts file.
std::optional<FirmwareFacts> ReadFirmwareFacts(ByteView volume);

enum class CapsuleVerdict { kAccepted, kNotACapsule, kBadSignature, kOtherModel };

struct CheckedCapsule {
  CapsuleVerdict verdict = CapsuleVerdict::kNotACapsule;
  ByteView volume;  // when accepted
  FirmwareFacts facts;
};

// Accepts only a whole capsule signed with the key's partner, of `volumeSize` bytes of volume, for `model`.
CheckedCapsule CheckCapsule(ByteView buffer, ByteView publicKey, size_t volumeSize, std::string_view model);

}  // namespace vboard
