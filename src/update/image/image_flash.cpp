#include "update/image/image_flash.h"

#include <string.h>

#include "gui/app/application.h"
#include "lib/format.h"
#include "lib/status_codes.h"
#include "platform/global.h"
#include "platform/protocol.h"
#include "update/image/firmware_volumes.h"
#include "update/update_utility.h"

namespace {

constexpr uint64_t kFlashSettleMicroseconds = 500 * 1000;

struct RunningChecker {
  bool looked = false;
  EFI_HANDLE handle = nullptr;
  ImageCheckerProtocol* checker = nullptr;
  RunningFirmwareFacts facts;
};

struct FlashState {
  uint32_t* counter = nullptr;
  uint32_t total = 0;  // what the counter stood at when the flash began
};

constinit Global<RunningChecker> gRunning;
constinit Global<FlashState> gFlash;

template <class T>
T ReadAt(const void* buffer, size_t at) {
  T value;
  memcpy(&value, static_cast<const uint8_t*>(buffer) + at, sizeof(value));
  return value;
}

void CopyText(char (&to)[RunningFirmwareFacts::kTextLength], const char* text) {
  if (text) strncpy(to, text, sizeof to - 1);
}

RunningChecker& Running() {
  RunningChecker& running = *gRunning;
  if (running.looked) return running;
  running.looked = true;
  const HandleList handles = HandlesWith<ImageCheckerProtocol>();
  if (handles.empty()) return running;
  running.handle = handles[0];
  running.checker = HandleProtocol<ImageCheckerProtocol>(running.handle);
  // Its texts describe whatever it judges next, so the running firmware's are copied now.
  const ImageCheckerInfo* info = running.checker ? running.checker->info : nullptr;
  if (!info) return running;
  RunningFirmwareFacts& facts = running.facts;
  CopyText(facts.model, info->modelText);
  CopyText(facts.version, info->versionText);
  CopyText(facts.build, info->buildText);
  CopyText(facts.date, info->dateText);
  return running;
}

// Uninstalls from each handle its own checker, except `keep`.
void UninstallCheckers(const ImageCheckerProtocol* keep) {
  const HandleList handles = HandlesWith<ImageCheckerProtocol>();
  for (const EFI_HANDLE handle : handles) {
    ImageCheckerProtocol* checker = HandleProtocol<ImageCheckerProtocol>(handle);
    if (checker && checker != keep)
      IgnoreStatus(UninstallProtocol(handle, checker), "released on the way out: nothing is left to undo");
  }
}

[[nodiscard]] EFI_STATUS CallChecker(uint32_t(EFIAPI* member)(const void*, ImageCheckerProgress, uint64_t),
                                     ImageCheckerInfo* info, const void* image, ImageCheckerProgress progress) {
  if (!member) return EFI_UNSUPPORTED;
  if (info && info->controlWord) *info->controlWord = kCheckerControlWord;
  return member(image, progress, kCheckerArgument) == 0 ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

void EFIAPI IgnoreProgress() {}

void CopyAscii(CHAR16* message, const char* text) {
  FormatUnicodeN(message, kFlashMessageLength, u"%a", text ? text : "");
}

}  // namespace

ImageCheckerProtocol* RunningImageChecker() { return Running().checker; }

const RunningFirmwareFacts& RunningFirmware() { return Running().facts; }

[[nodiscard]] EFI_STATUS FindFirmwareImageStart(const void* buffer, uint64_t size, uint64_t* start) {
  *start = 0;
  if (size < sizeof(EFI_GUID) || ReadAt<EFI_GUID>(buffer, 0) != kFirmwareCapsule) return EFI_SUCCESS;
  // The checkers get no length, and read the capsule as far as its header says.
  if (size < kCapsuleImageOffsetAt + sizeof(uint16_t)) return EFI_BAD_BUFFER_SIZE;
  const uint32_t capsuleSize = ReadAt<uint32_t>(buffer, kCapsuleSizeAt);
  const uint16_t imageOffset = ReadAt<uint16_t>(buffer, kCapsuleImageOffsetAt);
  if (capsuleSize > size || imageOffset >= capsuleSize) return EFI_BAD_BUFFER_SIZE;
  if (capsuleSize == size) *start = imageOffset;
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS ValidateFirmwareImage(const void* image, uint64_t size, ImageCheckerProtocol* checker) {
  uint64_t start = 0;
  if (!checker || EFI_ERROR(FindFirmwareImageStart(image, size, &start))) return EFI_UNSUPPORTED;
  return CallChecker(checker->Validate, checker->info, image, IgnoreProgress);
}

[[nodiscard]] EFI_STATUS LoadImageChecker(const void* image, uint64_t size) {
  RunningChecker& running = Running();
  uint64_t start = 0;
  EFI_STATUS status = FindFirmwareImageStart(image, size, &start);
  if (EFI_ERROR(status)) return status;
  const uint8_t* volumes = static_cast<const uint8_t*>(image) + start;
  const void* section = nullptr;
  uint32_t sectionSize = 0;
  status = FindFfsFileSection(volumes, size - start, &kImageCheckerFile, EFI_SECTION_PE32, &section, &sectionSize);
  if (EFI_ERROR(status)) return status;
  // Nothing of the image runs before the firmware that runs now has accepted the whole of it.
  if (EFI_ERROR(ValidateFirmwareImage(image, size, running.checker))) return EFI_SECURITY_VIOLATION;

  const size_t headerSize = ReadAt<EFI_COMMON_SECTION_HEADER>(section, 0).Size == kExtendedSectionSize
                                ? kExtendedSectionHeaderSize
                                : kSectionHeaderSize;
  if (sectionSize <= headerSize) return EFI_NOT_FOUND;
  UninstallCheckers(nullptr);
  EFI_HANDLE driver = nullptr;
  status = gBS->LoadImage(false, gImageHandle, nullptr,
                          const_cast<uint8_t*>(static_cast<const uint8_t*>(section)) + headerSize,
                          sectionSize - headerSize, &driver);
  if (!EFI_ERROR(status)) status = gBS->StartImage(driver, nullptr, nullptr);
  if (EFI_ERROR(status)) RestoreRunningImageChecker();
  return status;
}

[[nodiscard]] EFI_STATUS CheckNewFirmwareImage(const void* image, uint64_t size) {
  EFI_STATUS status = LoadImageChecker(image, size);
  if (!EFI_ERROR(status) && EFI_ERROR(ValidateFirmwareImage(image, size, LocateProtocol<ImageCheckerProtocol>())))
    status = EFI_SECURITY_VIOLATION;
  if (EFI_ERROR(status)) RestoreRunningImageChecker();
  return status;
}

void RestoreRunningImageChecker() {
  RunningChecker& running = Running();
  UninstallCheckers(running.checker);
  if (!running.checker || HandleProtocol<ImageCheckerProtocol>(running.handle) == running.checker) return;
  // Its handle went with its last interface; the checker's code stays resident.
  if (!HandleProtocol<ImageCheckerProtocol>(running.handle)) running.handle = nullptr;
  if (EFI_ERROR(InstallProtocol(running.handle, running.checker))) {
    running.handle = nullptr;
    LogIfFailed(InstallProtocol(running.handle, running.checker), u"Installing a protocol");
  }
}

void EFIAPI ShowFlashProgress() {
  FlashState& flash = *gFlash;
  if (!flash.counter) return;
  const uint32_t done = flash.total - *flash.counter;
  if (done > flash.total) return;  // a counter that grew
  ShowFlashBarProgress(done, flash.total);
  CApplication::GetInstance().RunOutputPass();
}

[[nodiscard]] EFI_STATUS FlashFirmwareImage(const void* image, uint64_t size, CHAR16* message) {
  ImageCheckerProtocol* checker = LocateProtocol<ImageCheckerProtocol>();
  uint64_t start = 0;
  if (!checker || !checker->info) {
    CopyAscii(message, "Updating failed!");
    return EFI_NOT_FOUND;
  }
  if (EFI_ERROR(FindFirmwareImageStart(image, size, &start))) {
    CopyAscii(message, "Updating failed!");
    return EFI_BAD_BUFFER_SIZE;
  }
  IgnoreStatus(gST->ConIn->Reset(gST->ConIn, false), "at worst a key pressed before stays to be read");
  ShowProcessingState();
  FlashState& flash = *gFlash;
  flash.counter = checker->info->progressCounter;
  flash.total = flash.counter ? *flash.counter : 0;
  const EFI_STATUS status = CallChecker(checker->Flash, checker->info, image, ShowFlashProgress);
  flash.counter = nullptr;
  // What was typed while the flash ran is not for the screen that comes next.
  IgnoreStatus(gST->ConIn->Reset(gST->ConIn, false), "at worst a key pressed before stays to be read");
  if (EFI_ERROR(status)) {
    CopyAscii(message, checker->info->errorText);
    return EFI_UNSUPPORTED;
  }
  IgnoreStatus(gBS->Stall(kFlashSettleMicroseconds), "a pause cut short does no harm");
  return EFI_SUCCESS;
}
