// The input is a firmware image in which the update utility looks for the checker driver, and at the same time a
// list of sections.
#include "tests/host/uefi/data.h"
#include "tests/host/uefi/firmware.h"
#include "tests/host/uefi/run.h"
#include "update/image/firmware_volumes.h"

namespace {

constexpr EFI_GUID kChecker = "97AF1D95-203C-42DE-8D6B-D13EB7E5A55A"_guid;

// A find must lie inside the input, or inside memory that the search expanded.
void CheckInside(const host::Bytes& image, const void* found, uint32_t size) {
  const auto* first = static_cast<const uint8_t*>(found);
  const bool inInput = first >= image.data() && first <= image.data() + image.size();
  if (inInput && size > static_cast<size_t>(image.data() + image.size() - first)) host::Fail("a find leaves the input");
  volatile uint8_t touch = 0;
  for (uint32_t i = 0; i < size; ++i) touch = touch + first[i];  // an expanded find must be readable whole
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  [[maybe_unused]] static const bool poweredOn = (host::PowerOn(), true);
  const host::Bytes image(data, data + size);  // exactly sized, so that a read past the end is caught
  const void* found = nullptr;
  uint32_t foundSize = 0;
  if (!EFI_ERROR(FindFfsFileSection(image.data(), image.size(), &kChecker, EFI_SECTION_PE32, &found, &foundSize)))
    CheckInside(image, found, foundSize);
  if (!EFI_ERROR(FindFfsFileSection(image.data(), image.size(), nullptr, EFI_SECTION_PE32, &found, &foundSize)))
    CheckInside(image, found, foundSize);
  return 0;
}
