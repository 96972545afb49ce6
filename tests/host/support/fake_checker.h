// Checker drivers that answer as a test wants, and a capsule that carries one.
#pragma once

#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/efi/firmware_volume.h"
#include "tests/host/uefi/data.h"
#include "update/image/image_checker.h"

namespace host {

// A checker driver as the test wants it to answer. Its members get no pointer to it, so each instance is a slot.
struct FakeChecker {
  ImageCheckerProtocol protocol{};
  ImageCheckerInfo info{};
  uint32_t control = 0;
  uint32_t counter = 0;
  std::string model;
  std::string modelAfterValidate;
  uint32_t validateResult = 0;
  uint32_t flashResult = 0;
  std::vector<const void*> validated;
  std::function<void(ImageCheckerProgress)> onFlash;

  explicit FakeChecker(std::string name) : model(std::move(name)) {
    protocol.info = &info;
    info.controlWord = &control;
    info.progressCounter = &counter;
    info.modelText = model.c_str();
    info.versionText = "1.20";
    info.buildText = ".B3";
    info.dateText = "2026-12-01";
    info.errorText = "Erase failed at 0x1000";
  }
};

inline FakeChecker* gRunningFake;
inline FakeChecker* gImageFake;
inline bool gImageCodeRan;

template <FakeChecker** kSlot>
uint32_t EFIAPI FakeValidate(const void* image, ImageCheckerProgress, uint64_t argument) {
  FakeChecker& fake = **kSlot;
  EXPECT_EQ(fake.control, kCheckerControlWord);
  EXPECT_EQ(argument, kCheckerArgument);
  fake.validated.push_back(image);
  // A checker's texts describe what it judged last.
  if (!fake.modelAfterValidate.empty()) fake.info.modelText = fake.modelAfterValidate.c_str();
  return fake.validateResult;
}

template <FakeChecker** kSlot>
uint32_t EFIAPI FakeFlash(const void*, ImageCheckerProgress progress, uint64_t) {
  FakeChecker& fake = **kSlot;
  EXPECT_EQ(fake.control, kCheckerControlWord);
  if (fake.onFlash) fake.onFlash(progress);
  return fake.flashResult;
}

template <FakeChecker** kSlot>
void Wire(FakeChecker& fake) {
  *kSlot = &fake;
  fake.protocol.Validate = FakeValidate<kSlot>;
  fake.protocol.Flash = FakeFlash<kSlot>;
}

inline void PutU32(Bytes& bytes, size_t at, uint32_t value) { memcpy(bytes.data() + at, &value, sizeof(value)); }

enum class SectionHeader { kCommon, kExtended };

// A capsule around one volume whose checker file holds `driver`, or another file when `driver` is empty. The extended
// section header, meant for sections of 16 MB and more, holds its size in the 4 bytes after the common one.
inline Bytes Capsule(const Bytes& driver, const EFI_GUID& file = kImageCheckerFile,
                     SectionHeader header = SectionHeader::kCommon) {
  constexpr size_t kHeader = 32;
  constexpr size_t kVolumeHeader = 72;
  const bool extended = header == SectionHeader::kExtended;
  Bytes section(extended ? 8 : 4);
  PutU32(section, 0, (extended ? 0xFFFFFFu : 4 + driver.size()) | EFI_SECTION_PE32 << 24);
  if (extended) PutU32(section, 4, 8 + driver.size());
  section.insert(section.end(), driver.begin(), driver.end());
  Bytes ffs(24, 0);
  memcpy(ffs.data(), &file, sizeof(file));
  ffs[18] = 0x07;  // driver
  PutU32(ffs, 20, (24 + section.size()) | 0xF8u << 24);
  ffs.insert(ffs.end(), section.begin(), section.end());
  while (ffs.size() % 8) ffs.push_back(0xFF);

  Bytes volume(kVolumeHeader, 0);
  const uint64_t length = kVolumeHeader + ffs.size();
  memcpy(volume.data() + 32, &length, sizeof(length));
  memcpy(volume.data() + 40, "_FVH", 4);
  volume[48] = kVolumeHeader;
  volume.insert(volume.end(), ffs.begin(), ffs.end());

  Bytes capsule(kHeader, 0);
  memcpy(capsule.data(), &kFirmwareCapsule, sizeof(kFirmwareCapsule));
  capsule.insert(capsule.end(), volume.begin(), volume.end());
  PutU32(capsule, kCapsuleSizeAt, capsule.size());
  capsule[kCapsuleImageOffsetAt] = kHeader;
  return capsule;
}

}  // namespace host
