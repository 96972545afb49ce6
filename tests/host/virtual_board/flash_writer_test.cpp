#include "virtual-board/flash_checker/flash_writer.h"

#include "tests/host/support/fake_flash.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/uefi/data.h"

namespace {

using host::FakeFlash;

constexpr EFI_PHYSICAL_ADDRESS kBase = host::FakeFlash::kBase;
constexpr size_t kVolumeBlocks = 16;
constexpr size_t kVolumeSize = kVolumeBlocks * vboard::kFlashBlockSize;
constexpr size_t kStoreSize = 2 * vboard::kFlashBlockSize;  // the variables after the volume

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
