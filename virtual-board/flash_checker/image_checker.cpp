#include "virtual-board/flash_checker/image_checker.h"

#include "platform/protocol.h"
#include "virtual-board/flash_checker/capsule.h"
#include "virtual-board/flash_checker/flash_writer.h"

namespace vboard {
namespace {

constexpr size_t kTextRoom = 64;
constexpr size_t kCapsuleSizeAt = 24;
constexpr uint32_t kRefused = 1;
constexpr uint32_t kWriteFailed = 2;

struct Text {
  char characters[kTextRoom] = {};

  void Set(const char* text) {
    size_t length = 0;
    while (text && text[length] && length + 1 < kTextRoom) ++length;
    memcpy(characters, text ? text : "", length);
    characters[length] = '\0';
  }
};

struct CheckerState {
  ImageCheckerProtocol protocol = {};
  ImageCheckerInfo info = {};
  Text model, version, build, date, error;
  Text runningModel;
  uint32_t controlWord = 0;
  uint32_t progressCounter = 0;
  uint8_t publicKey[kPublicKeySize] = {};
  size_t volumeSize = 0;
  EFI_PHYSICAL_ADDRESS flashAddress = 0;
  ImageCheckerProgress progress = nullptr;
};
constinit CheckerState gChecker;

// The caller has seen that the buffer holds the whole capsule that its size field announces.
CheckedCapsule Check(const void* image) {
  uint32_t size = 0;
  memcpy(&size, static_cast<const uint8_t*>(image) + kCapsuleSizeAt, sizeof(size));
  return CheckCapsule(ViewBytes(image, size), gChecker.publicKey, gChecker.volumeSize,
                      gChecker.runningModel.characters);
}

void ShowFacts(const FirmwareFacts& facts) {
  gChecker.model.Set(facts.model);
  gChecker.version.Set(facts.version);
  gChecker.build.Set(facts.build);
  gChecker.date.Set(facts.date);
}

uint32_t EFIAPI Validate(const void* image, ImageCheckerProgress, uint64_t) {
  if (!image) return kRefused;
  const CheckedCapsule checked = Check(image);
  if (checked.verdict != CapsuleVerdict::kAccepted) return kRefused;
  ShowFacts(checked.facts);
  gChecker.progressCounter = checked.volume.size() / kFlashBlockSize;
  return 0;
}

void OnBlockWritten(void*, uint32_t blocksLeft) {
  gChecker.progressCounter = blocksLeft;
  if (gChecker.progress) gChecker.progress();
}

uint32_t EFIAPI Flash(const void* image, ImageCheckerProgress progress, uint64_t) {
  // Checked again: nothing that this call did not check itself is written.
  const CheckedCapsule checked = image ? Check(image) : CheckedCapsule{};
  if (checked.verdict != CapsuleVerdict::kAccepted) {
    gChecker.error.Set("The image is not signed for this board.");
    return kRefused;
  }
  gChecker.progress = progress;
  const bool written = WriteFlashVolume(gChecker.flashAddress, checked.volume, OnBlockWritten, nullptr);
  gChecker.progress = nullptr;
  if (!written) {
    gChecker.error.Set("The flash did not take the new image.");
    return kWriteFailed;
  }
  return 0;
}

}  // namespace

[[nodiscard]] EFI_STATUS InstallImageChecker(const CheckerSetup& setup) {
  if (setup.publicKey.size() != kPublicKeySize) return EFI_INVALID_PARAMETER;
  memcpy(gChecker.publicKey, setup.publicKey.data(), kPublicKeySize);
  gChecker.volumeSize = setup.runningVolume.size();
  gChecker.flashAddress = setup.flashAddress;
  const auto facts = ReadFirmwareFacts(setup.runningVolume);
  if (!facts) return EFI_NOT_FOUND;
  ShowFacts(*facts);
  gChecker.runningModel.Set(facts->model);

  ImageCheckerInfo& info = gChecker.info;
  info.versionText = gChecker.version.characters;
  info.buildText = gChecker.build.characters;
  info.dateText = gChecker.date.characters;
  info.controlWord = &gChecker.controlWord;
  info.progressCounter = &gChecker.progressCounter;
  info.modelText = gChecker.model.characters;
  info.errorText = gChecker.error.characters;
  gChecker.protocol = {0, &info, Flash, Validate};
  return InstallProtocol(&gChecker.protocol);
}

}  // namespace vboard
