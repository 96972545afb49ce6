// The input is a Boot#### variable, and at the same time LegacyDevOrder.
#include "engine/boot/boot_devices.h"
#include "engine/boot/device_path_text.h"
#include "engine/boot/legacy_order.h"
#include "engine/boot/load_option.h"
#include "tests/host/uefi/data.h"
#include "tests/host/uefi/firmware.h"
#include "tests/host/uefi/run.h"

namespace {

void ReadOption(ByteView bytes) {
  const auto option = ParseLoadOption(bytes);
  if (!option) return;
  // The calls below walk the path again, so its measured size is first held against the list it
  // was parsed from.
  if (DevicePathSize(option->Path()) > option->filePathList.size()) host::Fail("the path leaves its list");
  DevicePathToShortText(option->Path());
  GetDeviceSizeSuffix(option->Path());
  ExpandHardDriveDevicePath(option->Path());
  BootRemovableMedia(option->Path());
}

// The order is taken by value because marking writes into it, while the fuzzer's own data must
// stay unchanged.
void ReadLegacyOrder(host::Bytes order) {
  const bool wellFormed = IsWellFormedLegacyOrder(order);
  MarkDisabledLegacyDevices(order);
  // Marking may alter entries but not the form of the list, so a malformed order must stay
  // malformed just as a sound one stays sound.
  if (IsWellFormedLegacyOrder(order) != wellFormed) host::Fail("a group's header was changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  [[maybe_unused]] static const bool poweredOn = (host::PowerOn(), true);
  ReadOption({data, size});
  ReadLegacyOrder({data, data + size});
  return 0;
}
