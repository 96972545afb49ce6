// What a drive says about itself.
#pragma once

#include "platform/efi/base.h"

struct EFI_DISK_INFO_PROTOCOL {
  static constexpr EFI_GUID kGuid = "D432A67F-14DC-484B-B3BB-3F0291849327"_guid;
  using Self = EFI_DISK_INFO_PROTOCOL;

  EFI_GUID Interface;
  // SCSI and USB drives answer the first, ATA drives the second.
  EFI_STATUS(EFIAPI* Inquiry)(Self* self, void* data, uint32_t* size);
  EFI_STATUS(EFIAPI* Identify)(Self* self, void* data, uint32_t* size);
  void* SenseData;
  EFI_STATUS(EFIAPI* WhichIde)(Self* self, uint32_t* channel, uint32_t* device);
};
