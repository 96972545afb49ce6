// The input is a profile file, loaded against settings of 16 bytes.
#include "tests/host/uefi/firmware.h"
#include "tests/host/uefi/run.h"
#include "virtual-board/forms/profile_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  [[maybe_unused]] static const bool poweredOn = (host::PowerOn(), true);
  constexpr size_t kSettingsSize = 16;
  const ByteView file(data, size);
  ByteView settings;
  const vboard::ProfileResult result = vboard::ReadProfile(file, vboard::kThisBoard, kSettingsSize, settings);
  if (result < vboard::kProfileOtherControlVersion || result > vboard::kProfileLoaded) host::Fail("an unknown result");
  if (result != vboard::kProfileLoaded) {
    if (!settings.empty()) host::Fail("settings from a refused file");
    return 0;
  }
  if (settings.size() != kSettingsSize || settings.data() < data || settings.data() + settings.size() > data + size) {
    host::Fail("settings outside the file");
  }
  // A file that loads is one that the board would have made.
  const Vector<uint8_t> again = vboard::MakeProfile(vboard::kThisBoard, settings);
  if (again.size() != size || memcmp(again.data(), data, size) != 0) host::Fail("a file that the board never makes");
  return 0;
}
