#include "virtual-board/flash_checker/flash_writer.h"

#include "tests/host/support/firmware_test.h"
#include "tests/host/uefi/data.h"
#include "tests/host/uefi/hardware.h"

namespace {

constexpr EFI_PHYSICAL_ADDRESS kBase = 0xFF400000;
constexpr size_t kVolumeBlocks = 16;
constexpr size_t kVolumeSize = kVolumeBlocks * vboard::kFlashBlockSize;
constexpr size_t kStoreSize = 2 * vboard::kFlashBlockSize;  // the variables after the volume

// A one-byte-wide flash part with the Intel command set, as QEMU has it: programming can only clear bits.
class FakeFlash {
 public:
  explicit FakeFlash(size_t size) : cells(size, 0xFF) {
    host::Hardware().onReadPhysical = [this](EFI_PHYSICAL_ADDRESS address, UINTN) { return Read(address); };
    host::Hardware().onWritePhysical = [this](EFI_PHYSICAL_ADDRESS address, UINTN, uint32_t value) {
      Write(address, value);
    };
  }
  ~FakeFlash() {
    host::Hardware().onReadPhysical = nullptr;
    host::Hardware().onWritePhysical = nullptr;
  }

  host::Bytes cells;
  size_t erases = 0;
  size_t stuckBlock = SIZE_MAX;  // a worn block whose bits no longer clear

 private:
  uint32_t Read(EFI_PHYSICAL_ADDRESS address) const {
    if (state_ != State::kArray) return status_;
    return cells.at(address - kBase);
  }

  void Write(EFI_PHYSICAL_ADDRESS address, uint8_t value) {
    const size_t at = address - kBase;
    ASSERT_LT(at, cells.size());
    if (state_ == State::kProgram) {
      if (at / vboard::kFlashBlockSize == stuckBlock)
        status_ |= 0x10;
      else
        cells[at] &= value;
      state_ = State::kStatus;
      return;
    }
    if (state_ == State::kErase && value == 0xD0) {
      const size_t first = at / vboard::kFlashBlockSize * vboard::kFlashBlockSize;
      std::fill_n(cells.begin() + first, vboard::kFlashBlockSize, 0xFF);
      ++erases;
      state_ = State::kStatus;
      return;
    }
    switch (value) {
      case 0x10: state_ = State::kProgram; break;
      case 0x20: state_ = State::kErase; break;
      case 0x50: status_ = 0x80; break;
      case 0x70: state_ = State::kStatus; break;
      case 0xFF: state_ = State::kArray; break;
      default: state_ = State::kStatus; status_ |= 0x30;  // a sequence error
    }
  }

  enum class State { kArray, kStatus, kProgram, kErase } state_ = State::kArray;
  uint8_t status_ = 0x80;
};

host::Bytes Pattern(size_t size, uint8_t seed) {
  host::Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + seed + i / 4096);
  return bytes;
}

void CountDown(void* context, uint32_t left) { static_cast<std::vector<uint32_t>*>(context)->push_back(left); }

using FlashWriter = FirmwareTest;

TEST_F(FlashWriter, TheVolumeIsRewrittenAndTheVariablesAreLeftAlone) {
  FakeFlash flash(kVolumeSize + kStoreSize);
  const host::Bytes old = Pattern(kVolumeSize + kStoreSize, 1);
  flash.cells = old;
  host::Bytes volume(old.begin(), old.begin() + kVolumeSize);
  volume[3 * vboard::kFlashBlockSize + 5] ^= 0x81;  // one block changes, as a new version's facts do
  volume[9 * vboard::kFlashBlockSize] = 0xFF;       // and one byte in another reads as erased

  std::vector<uint32_t> left;
  ASSERT_TRUE(vboard::WriteFlashVolume(kBase, {volume.data(), volume.size()}, CountDown, &left));
  EXPECT_TRUE(std::equal(volume.begin(), volume.end(), flash.cells.begin()));
  EXPECT_TRUE(std::equal(old.begin() + kVolumeSize, old.end(), flash.cells.begin() + kVolumeSize));
  EXPECT_EQ(flash.erases, 2u) << "unchanged blocks are not erased";
  ASSERT_EQ(left.size(), kVolumeBlocks);
  EXPECT_EQ(left.front(), kVolumeBlocks - 1);
  EXPECT_EQ(left.back(), 0u);
}

TEST_F(FlashWriter, ABlockThatDoesNotTakeTheBytesFailsTheWrite) {
  FakeFlash flash(kVolumeSize + kStoreSize);
  flash.stuckBlock = 2;
  const host::Bytes volume = Pattern(kVolumeSize, 9);
  EXPECT_FALSE(vboard::WriteFlashVolume(kBase, {volume.data(), volume.size()}, nullptr, nullptr));
  EXPECT_TRUE(std::all_of(flash.cells.begin() + kVolumeSize, flash.cells.end(), [](uint8_t b) { return b == 0xFF; }));

  const host::Bytes ragged(kVolumeSize - 1, 0);
  EXPECT_FALSE(vboard::WriteFlashVolume(kBase, {ragged.data(), ragged.size()}, nullptr, nullptr));
}

}  // namespace
