#include "engine/boot/legacy_bios.h"

#include "engine/boot/boot_order.h"
#include "engine/boot/legacy_order.h"
#include "engine/boot/option_kinds.h"
#include "platform/protocol.h"

namespace {

// Hands out boot priorities from 0, to one group after the other.
class PriorityCounter {
 public:
  explicit PriorityCounter(const BbsInfo& info) : info_(info), order_(ReadStoredLegacyOrder()) {
    for (BBS_TABLE& device : info.devices) {
      if (device.BootPriority < BBS_DO_NOT_BOOT_FROM) device.BootPriority = BBS_UNPRIORITIZED_ENTRY;
    }
  }

  // The user asked for this very device, so it boots even if it is disabled.
  void PutFirst(BBS_TABLE& device) {
    device.BootPriority = next_++;
    first_ = &device;
  }

  // False when the option's group is malformed.
  bool Number(const BootOptionRecord& option) {
    if (!option.HasLegacyGroup()) return true;
    const auto group = ReadLegacyGroup(order_.Bytes(), option.groupOffset);
    if (!group) return false;

    for (const LegacyDeviceEntry& entry : option.devices) {
      BBS_TABLE* device = info_.Device(entry.bbsIndex);
      if (device && device != first_ && !group->Contains(entry.bbsIndex)) device->BootPriority = BBS_DO_NOT_BOOT_FROM;
    }
    for (const uint16_t entry : group->entries) {
      BBS_TABLE* device = IsEnabledLegacyEntry(entry) ? info_.Device(entry) : nullptr;
      if (device && WantsPriority(*device)) device->BootPriority = next_++;
    }
    return true;
  }

  void NumberAll(std::span<const uint16_t> bootOrder) {
    for (const uint16_t number : bootOrder) {
      if (const BootOptionRecord* option = FindBootOption(number); option && !Number(*option)) return;
    }
  }

 private:
  // Behind a device that was put first, those of the lowest priority and ignored entries stay what they are.
  bool WantsPriority(const BBS_TABLE& device) const {
    if (first_) return device.BootPriority == BBS_UNPRIORITIZED_ENTRY;
    return device.BootPriority != 0 && device.BootPriority != BBS_DO_NOT_BOOT_FROM;
  }

  BbsInfo info_;
  VariableData order_;
  const BBS_TABLE* first_ = nullptr;
  uint16_t next_ = 0;
};

}  // namespace

[[nodiscard]] EFI_STATUS LocateLegacyBios() {
  if (!LegacyBios) LegacyBios = LocateProtocol<EFI_LEGACY_BIOS_PROTOCOL>();
  return LegacyBios ? EFI_SUCCESS : EFI_NOT_FOUND;
}

[[nodiscard]] EFI_STATUS GetBbsInfo(BbsInfo& info) {
  if (const EFI_STATUS status = LocateLegacyBios(); EFI_ERROR(status)) return status;
  uint16_t controllerCount = 0, deviceCount = 0;
  HDD_INFO* controllers = nullptr;
  BBS_TABLE* devices = nullptr;
  const EFI_STATUS status = LegacyBios->GetBbsInfo(LegacyBios, &controllerCount, &controllers, &deviceCount, &devices);
  if (EFI_ERROR(status)) return status;
  info = {{devices, devices ? deviceCount : 0u}, {controllers, controllers ? controllerCount : 0u}};
  return status;
}

[[nodiscard]] EFI_STATUS PrioritizeLegacyDevice(const BootOptionRecord& option, uint16_t device) {
  BbsInfo info;
  if (const EFI_STATUS status = GetBbsInfo(info); EFI_ERROR(status)) return status;
  BBS_TABLE* first = device < option.devices.size() ? info.Device(option.devices[device].bbsIndex) : nullptr;
  if (!first) return EFI_INVALID_PARAMETER;

  PriorityCounter counter(info);
  counter.PutFirst(*first);
  counter.NumberAll(OptionNumbers(kBootOptions.ReadStoredOrder().Bytes()));
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS UpdateLegacyOrderForBoot(const BootOptionRecord& option,
                                                  std::span<const uint16_t> remainingOrder) {
  BbsInfo info;
  if (const EFI_STATUS status = GetBbsInfo(info); EFI_ERROR(status)) return status;
  PriorityCounter(info).NumberAll(remainingOrder.empty() ? std::span(&option.number, 1) : remainingOrder);
  return EFI_SUCCESS;
}
