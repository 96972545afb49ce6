// Checking a new firmware image and writing it to the flash, through checker drivers.
//
// The running firmware's checker is the only judge of a new image: it is kept from the first call here on, it checks
// the whole buffer before any code of the image runs, and it is put back whenever the road ends without a reset.
// Only an image it accepted may replace it with the image's own checker, which then describes and writes the image.
#pragma once

#include "update/image/image_checker.h"

// The checker that the running firmware installed, or null when it brought none.
ImageCheckerProtocol* RunningImageChecker();
// The running firmware, as its checker said before it judged any image; empty texts without a checker.
struct RunningFirmwareFacts {
  static constexpr size_t kTextLength = 64;
  char model[kTextLength] = {};
  char version[kTextLength] = {};
  char build[kTextLength] = {};
  char date[kTextLength] = {};
};
const RunningFirmwareFacts& RunningFirmware();

// Where the firmware image starts in `buffer`: after a firmware capsule header whose size field is the buffer's,
// else at byte 0. EFI_BAD_BUFFER_SIZE for a capsule header that claims more than the buffer or an image outside it.
[[nodiscard]] EFI_STATUS FindFirmwareImageStart(const void* buffer, uint64_t size, uint64_t* start);

// Lets the running checker judge `image`, and only when it accepts, replaces every installed checker with the
// image's own, loaded and started. EFI_SECURITY_VIOLATION: no running checker, or it refused the image; nothing of
// the image ran. Any other error: the image holds no checker, or it did not start; the running checker is back.
[[nodiscard]] EFI_STATUS LoadImageChecker(const void* image, uint64_t size);

// The check of every road to the flash: LoadImageChecker, then the image's own checker validates it, so that its
// texts describe it. EFI_SECURITY_VIOLATION means "not a proper image" (refused, or no checker to ask); another error,
// that the buffer is no firmware image. On failure the running checker is the only one installed again; on success the
// image's checker stays for the flash, and the caller restores the running one when the user declines or the flash
// fails.
[[nodiscard]] EFI_STATUS CheckNewFirmwareImage(const void* image, uint64_t size);

// Makes the running firmware's checker the only one installed again.
void RestoreRunningImageChecker();

// EFI_UNSUPPORTED when `checker` refuses the image (or the buffer cannot hold what its header claims).
[[nodiscard]] EFI_STATUS ValidateFirmwareImage(const void* image, uint64_t size, ImageCheckerProtocol* checker);

// Writes the image through the installed checker, while the update utility's page shows the progress. On failure
// `message` (kFlashMessageLength characters) holds a text for the user. Keys and clicks made meanwhile are dropped.
inline constexpr size_t kFlashMessageLength = 256;
[[nodiscard]] EFI_STATUS FlashFirmwareImage(const void* image, uint64_t size, CHAR16* message);

// Where the flash stands, for the progress bar: `done` of `total`.
struct FlashProgress {
  uint32_t done = 0;
  uint32_t total = 0;
};

// The checker calls this while it writes.
void EFIAPI ShowFlashProgress();
