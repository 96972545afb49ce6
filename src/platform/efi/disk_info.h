// What a drive says about itself.
#pragma once

#include <array>

#include "platform/efi/base.h"

struct EFI_DISK_INFO_PROTOCOL {
  static constexpr EFI_GUID kGuid = "D432A67F-14DC-484B-B3BB-3F0291849327"_guid;
  using Self = EFI_DISK_INFO_PROTOCOL;

  EFI_GUID Interface;
  // SCSI and USB drives answer the first, ATA drives the second.
  EFI_NODISCARD EFI_STATUS(EFIAPI* Inquiry)(Self* self, void* data, uint32_t* size);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Identify)(Self* self, void* data, uint32_t* size);
  void* SenseData;
  EFI_NODISCARD EFI_STATUS(EFIAPI* WhichIde)(Self* self, uint32_t* channel, uint32_t* device);
};

// What an ATA drive answers to Identify.
struct AtaIdentifyData {
  static constexpr size_t kModelWord = 27, kModelLength = 40;
  static constexpr size_t kGeneralWord = 0, kSectors28Word = 60, kFeaturesWord = 83, kSectors48Word = 100;
  static constexpr size_t kSectorSizeInfoWord = 106, kLogicalSectorWord = 117;
  static constexpr uint16_t kAtapi = 1u << 15, kAddress48 = 1u << 10;
  static constexpr uint16_t kSectorInfoValid = 1u << 14, kSectorInfoInvalid = 1u << 15, kLongSectors = 1u << 12;

  uint16_t words[256];

  bool IsAtapi() const { return words[kGeneralWord] & kAtapi; }
  uint32_t Words32(size_t at) const { return words[at] | uint32_t{words[at + 1]} << 16; }

  uint64_t Bytes() const {
    if (!(words[kFeaturesWord] & kAddress48)) return uint64_t{Words32(kSectors28Word)} * 512;
    const uint64_t sectors = Words32(kSectors48Word) | uint64_t{Words32(kSectors48Word + 2)} << 32;
    const uint16_t info = words[kSectorSizeInfoWord];
    const bool longSectors = (info & kSectorInfoValid) && !(info & kSectorInfoInvalid) && (info & kLongSectors);
    return sectors * (longSectors ? uint64_t{Words32(kLogicalSectorWord)} * 2 : 512);
  }

  // Each word holds two characters, the first in its high byte; the blanks that pad it are cut.
  std::array<char, kModelLength + 1> Model() const {
    std::array<char, kModelLength + 1> model{};
    for (size_t i = 0; i < kModelLength; ++i) {
      const uint16_t pair = words[kModelWord + i / 2];
      model[i] = static_cast<char>(i % 2 ? pair & 0xFF : pair >> 8);
    }
    for (size_t end = kModelLength; end > 0 && (model[end - 1] == ' ' || model[end - 1] == 0); --end)
      model[end - 1] = 0;
    return model;
  }
};
static_assert(sizeof(AtaIdentifyData) == 512);
