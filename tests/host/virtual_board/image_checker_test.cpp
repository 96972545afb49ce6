/*
 * Runs the board's image checker against a flash chip in memory, through the protocol that it
 * installs. The fixture cuts the volume out of a good sample capsule, gives the checker a slightly
 * different running volume and the public key, and blanks the flash. The tests then call Validate,
 * which fills in the texts and the progress counter, and Flash, which writes, and look at the
 * cells afterwards.
 */
#include "virtual-board/flash_checker/image_checker.h"

#include "platform/protocol.h"
#include "tests/host/support/fake_flash.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/support/project_files.h"
#include "virtual-board/flash_checker/capsule.h"

namespace {

constexpr size_t kVolumeSize = 8192;  // of the sample capsules

host::Bytes Sample(const std::string& name) {
  return host::ReadHostFile(BuildPath("generated/sample_volumes/" + name).string());
}

// The progress callback has no arguments, so it can only count in a global. The fixture's
// constructor resets it for each test.
int gProgressCalls = 0;
void EFIAPI CountProgress() { ++gProgressCalls; }

class ImageChecker : public FirmwareTest {
 protected:
  ImageChecker() {
    gProgressCalls = 0;
    // A capsule is header, volume and signature in that order; only the volume in the middle is
    // kept.
    flash.cells.assign(good.begin() + vboard::kCapsuleHeaderSize, good.end() - vboard::kCapsuleSignatureSize);
    running = flash.cells;
    running[1000] ^= 1;  // the running volume differs from the new one, and lies elsewhere
    // The cells hold exactly the 8192 bytes of the volume here, so the fill value goes only into
    // the 4096 added behind it. They serve as a guard area.
    flash.cells.resize(kVolumeSize + 4096, 0x5A);
    // Blanked after the running copy was taken, so any byte written to the volume's place can be
    // seen.
    for (size_t i = 0; i < kVolumeSize; ++i) flash.cells[i] = 0xFF;
    EXPECT_EQ(vboard::InstallImageChecker(
                  {{running.data(), running.size()}, {key.data(), key.size()}, host::FakeFlash::kBase}),
              EFI_SUCCESS);
    checker = LocateProtocol<ImageCheckerProtocol>();
  }

  const host::Bytes key = Sample("test-key.pub");
  const host::Bytes good = Sample("good.cap");
  // The checker is given pointers into this vector and the key, so both live as long as the
  // fixture and are not resized after the install.
  host::Bytes running;
  host::FakeFlash flash{kVolumeSize + 4096};
  ImageCheckerProtocol* checker = nullptr;
};

TEST_F(ImageChecker, AGoodCapsuleIsDescribedThenWrittenWithProgress) {
  ASSERT_NE(checker, nullptr);
  EXPECT_STREQ(checker->info->modelText, "KOVA-VB1");
  ASSERT_EQ(checker->Validate(good.data(), nullptr, kCheckerArgument), 0u);
  EXPECT_STREQ(checker->info->versionText, "2.10");
  EXPECT_STREQ(checker->info->buildText, ".B7");
  EXPECT_STREQ(checker->info->dateText, "2026/12/29");
  EXPECT_EQ(*checker->info->progressCounter, kVolumeSize / vboard::kFlashBlockSize);

  ASSERT_EQ(checker->Flash(good.data(), CountProgress, kCheckerArgument), 0u);
  EXPECT_TRUE(std::equal(good.begin() + vboard::kCapsuleHeaderSize, good.end() - vboard::kCapsuleSignatureSize,
                         flash.cells.begin()));
  // Nothing may be written behind the volume.
  EXPECT_TRUE(std::all_of(flash.cells.begin() + kVolumeSize, flash.cells.end(), [](uint8_t b) { return b == 0x5A; }));
  EXPECT_EQ(gProgressCalls, 2);
  EXPECT_EQ(*checker->info->progressCounter, 0u);
}

TEST_F(ImageChecker, ARefusedCapsuleWritesNothing) {
  ASSERT_NE(checker, nullptr);
  host::Bytes changed = good;
  // One flipped bit is enough for a refusal.
  changed[5000] ^= 4;
  for (const host::Bytes& capsule : {changed, Sample("other_model.cap")}) {
    EXPECT_NE(checker->Validate(capsule.data(), nullptr, kCheckerArgument), 0u);
    // Flash is called even though Validate has just refused, so it must check the capsule itself.
    EXPECT_NE(checker->Flash(capsule.data(), CountProgress, kCheckerArgument), 0u);
    EXPECT_STREQ(checker->info->errorText, "The image is not signed for this board.");
  }
  EXPECT_TRUE(std::all_of(flash.cells.begin(), flash.cells.begin() + kVolumeSize, [](uint8_t b) { return b == 0xFF; }));
  EXPECT_EQ(gProgressCalls, 0);
  EXPECT_STREQ(checker->info->modelText, "KOVA-VB1");
}

}  // namespace
