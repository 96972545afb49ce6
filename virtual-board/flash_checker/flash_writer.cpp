#include "virtual-board/flash_checker/flash_writer.h"

#include "platform/hardware.h"

namespace vboard {
namespace {

enum FlashCommand : uint8_t {
  kProgram = 0x10,
  kBlockErase = 0x20,
  kClearStatus = 0x50,
  kReadStatus = 0x70,
  kConfirm = 0xD0,
  kReadArray = 0xFF,
};

constexpr uint8_t kReady = 0x80;
constexpr uint8_t kFailed = 0x3A;  // erase, program, voltage or lock error
// The part finishes at once under QEMU; a real one within milliseconds. Far beyond either, give up.
constexpr int kMaxStatusPolls = 1'000'000;

void Command(EFI_PHYSICAL_ADDRESS address, uint8_t command) { WritePhysical<uint8_t>(address, command); }

bool WaitUntilDone(EFI_PHYSICAL_ADDRESS address) {
  Command(address, kReadStatus);
  for (int poll = 0; poll < kMaxStatusPolls; ++poll) {
    const uint8_t status = ReadPhysical<uint8_t>(address);
    if (!(status & kReady)) continue;
    Command(address, kClearStatus);
    Command(address, kReadArray);
    return (status & kFailed) == 0;
  }
  Command(address, kReadArray);
  return false;
}

bool BlockHolds(EFI_PHYSICAL_ADDRESS address, ByteView bytes) {
  for (size_t i = 0; i < bytes.size(); ++i)
    if (ReadPhysical<uint8_t>(address + i) != bytes[i]) return false;
  return true;
}

bool WriteBlock(EFI_PHYSICAL_ADDRESS address, ByteView bytes) {
  if (BlockHolds(address, bytes)) return true;
  Command(address, kBlockErase);
  Command(address, kConfirm);
  if (!WaitUntilDone(address)) return false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == 0xFF) continue;  // as erased
    Command(address + i, kProgram);
    WritePhysical<uint8_t>(address + i, bytes[i]);
    if (!WaitUntilDone(address + i)) return false;
  }
  return BlockHolds(address, bytes);
}

}  // namespace

bool WriteFlashVolume(EFI_PHYSICAL_ADDRESS address, ByteView volume, FlashProgress progress, void* context) {
  if (volume.size() % kFlashBlockSize != 0) return false;
  const size_t blocks = volume.size() / kFlashBlockSize;
  for (size_t block = 0; block < blocks; ++block) {
    const size_t offset = block * kFlashBlockSize;
    if (!WriteBlock(address + offset, volume.subspan(offset, kFlashBlockSize))) return false;
    if (progress) progress(context, blocks - block - 1);
  }
  return true;
}

}  // namespace vboard
