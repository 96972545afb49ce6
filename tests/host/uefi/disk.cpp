/*
 * Serves Block I/O and Disk I/O from a byte vector that grows with writes. The block calls turn a
 * block number into a byte offset and go on to the byte calls, which share one check of medium and
 * range. The state lies in media and start, which are public, so a test can change them and the
 * next call sees it.
 */
#include <algorithm>

#include "tests/host/uefi/drive.h"
#include "tests/host/uefi/implement.h"

namespace host {

Disk::Disk(const DevicePath& path, EFI_LBA blocks) : EFI_BLOCK_IO_PROTOCOL{}, EFI_DISK_IO_PROTOCOL{}, device(path) {
  media.MediaPresent = true;
  media.BlockSize = kBlockSize;
  media.LastBlock = blocks - 1;
  // The removable flag gathers over the nodes, while the partition flag is set anew at each one,
  // so the last node decides it.
  for (const auto* node = path.get(); !node->IsEnd(); node = node->Next()) {
    media.RemovableMedia |= node->Is(MESSAGING_DEVICE_PATH, MSG_USB_DP);
    media.LogicalPartition = node->Type == MEDIA_DEVICE_PATH;
  }
  Media = &media;
  const auto accept = [](auto...) { return EFI_SUCCESS; };
  Implement(Reset, accept);
  Implement(FlushBlocks, accept);
  Implement<&Disk::OnReadBlocks>(ReadBlocks);
  Implement<&Disk::OnWriteBlocks>(WriteBlocks);
  Implement<&Disk::OnReadDisk>(ReadDisk);
  Implement<&Disk::OnWriteDisk>(WriteDisk);
  device.Install<EFI_BLOCK_IO_PROTOCOL>(this);
  device.Install<EFI_DISK_IO_PROTOCOL>(this);
}

EFI_STATUS Disk::Check(uint32_t mediaId, uint64_t offset, UINTN size) const {
  if (!media.MediaPresent) return EFI_NO_MEDIA;
  if (mediaId != media.MediaId) return EFI_MEDIA_CHANGED;
  const uint64_t end = (media.LastBlock + 1) * media.BlockSize;
  // Compares size with what is left after offset, because offset + size could wrap around. A
  // transfer of no bytes at the very end is accepted.
  return offset <= end && size <= end - offset ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
}

EFI_STATUS Disk::OnReadDisk(uint32_t mediaId, uint64_t offset, UINTN size, void* buffer) {
  if (const EFI_STATUS status = Check(mediaId, offset, size); EFI_ERROR(status)) return status;
  for (UINTN i = 0; i < size; ++i) static_cast<uint8_t*>(buffer)[i] = offset + i < start.size() ? start[offset + i] : 0;
  return EFI_SUCCESS;
}

EFI_STATUS Disk::OnWriteDisk(uint32_t mediaId, uint64_t offset, UINTN size, const void* buffer) {
  if (const EFI_STATUS status = Check(mediaId, offset, size); EFI_ERROR(status)) return status;
  if (media.ReadOnly) return EFI_WRITE_PROTECTED;
  // The max keeps earlier content that reaches further than this write. A gap before offset is
  // filled with zeros, just as it read before.
  start.resize(std::max<size_t>(start.size(), offset + size));
  std::copy_n(static_cast<const uint8_t*>(buffer), size, start.begin() + offset);
  return EFI_SUCCESS;
}

EFI_STATUS Disk::OnReadBlocks(uint32_t mediaId, EFI_LBA lba, UINTN size, void* buffer) {
  return size % media.BlockSize ? EFI_BAD_BUFFER_SIZE : OnReadDisk(mediaId, lba * media.BlockSize, size, buffer);
}

EFI_STATUS Disk::OnWriteBlocks(uint32_t mediaId, EFI_LBA lba, UINTN size, const void* buffer) {
  return size % media.BlockSize ? EFI_BAD_BUFFER_SIZE : OnWriteDisk(mediaId, lba * media.BlockSize, size, buffer);
}

}  // namespace host
