/*
 * Checks a capsule in three steps, header and sizes, then signature, then board model, and returns
 * at the first that fails with a verdict naming it. The volume and facts are filled in only on
 * acceptance, and they point into the caller's buffer, which must outlive the result.
 */
#include "virtual-board/flash_checker/capsule.h"

#include <bearssl/bearssl.h>

#include "platform/efi/firmware_volume.h"
#include "platform/library_call.h"
#include "update/image/firmware_volumes.h"

namespace vboard {
namespace {

constexpr size_t kHeaderSizeAt = 16;

bool SignedByKey(ByteView signedPart, ByteView signature, ByteView publicKey) {
  // The key is copied into a fixed array below, so its size must be settled first.
  if (publicKey.size() != kPublicKeySize || signature.size() != kCapsuleSignatureSize) return false;
  uint8_t key[kPublicKeySize];
  // BearSSL's public key structure takes a pointer to non-const bytes, hence the copy.
  memcpy(key, publicKey.data(), sizeof(key));
  const LibraryCall guard;
  br_sha256_context sha;
  uint8_t digest[br_sha256_SIZE];
  br_sha256_init(&sha);
  br_sha256_update(&sha, signedPart.data(), signedPart.size());
  br_sha256_out(&sha, digest);
  const br_ec_public_key pk = {BR_EC_secp256r1, key, sizeof(key)};
  // The raw form is r and s side by side, 32 bytes each, without ASN.1 around them.
  return br_ecdsa_i31_vrfy_raw(&br_ec_p256_m31, digest, sizeof(digest), &pk, signature.data(), signature.size()) == 1;
}

}  // namespace

std::optional<FirmwareFacts> ReadFirmwareFacts(ByteView volume) {
  const void* section = nullptr;
  uint32_t size = 0;
  if (EFI_ERROR(
          FindFfsFileSection(volume.data(), volume.size(), &kFirmwareFactsFile, EFI_SECTION_RAW, &section, &size)))
    return std::nullopt;
  // The section's size counts its header, so a smaller one would make subspan start past the end.
  if (size < sizeof(EFI_COMMON_SECTION_HEADER)) return std::nullopt;
  return ParseFirmwareFacts(ViewBytes(section, size).subspan(sizeof(EFI_COMMON_SECTION_HEADER)));
}

CheckedCapsule CheckCapsule(ByteView buffer, ByteView publicKey, size_t volumeSize, std::string_view model) {
  CheckedCapsule result;
  const auto guid = ReadAt<EFI_GUID>(buffer, 0);
  const auto headerSize = ReadAt<uint32_t>(buffer, kHeaderSizeAt);
  const auto size = ReadAt<uint32_t>(buffer, kCapsuleSizeAt);
  const auto imageOffset = ReadAt<uint16_t>(buffer, kCapsuleImageOffsetAt);
  // The three parts must fill the buffer exactly, with nothing after the signature: at image
  // offset 32, a volume of 1048576 bytes needs a size of 32 + 1048576 + 64 = 1048672.
  if (!guid || *guid != kFirmwareCapsule || *headerSize != kCapsuleHeaderSize || *size != buffer.size() ||
      *imageOffset < kCapsuleHeaderSize || !FitsIn(*imageOffset, volumeSize + kCapsuleSignatureSize, *size) ||
      *imageOffset + volumeSize + kCapsuleSignatureSize != *size)
    return result;
  // The header is signed too, so a changed image offset or size also breaks the signature.
  const ByteView signedPart = buffer.first(*size - kCapsuleSignatureSize);
  if (!SignedByKey(signedPart, buffer.last(kCapsuleSignatureSize), publicKey)) {
    result.verdict = CapsuleVerdict::kBadSignature;
    return result;
  }
  const ByteView volume = buffer.subspan(*imageOffset, volumeSize);
  // The volume is parsed only after its signature has been verified.
  const auto facts = ReadFirmwareFacts(volume);
  // A volume without readable facts counts as one for another model.
  if (!facts || model != facts->model) {
    result.verdict = CapsuleVerdict::kOtherModel;
    return result;
  }
  return {CapsuleVerdict::kAccepted, volume, *facts};
}

}  // namespace vboard
