#include "tests/host/support/fake_legacy_bios.h"

#include "tests/host/uefi/hardware.h"
#include "tests/host/uefi/implement.h"
#include "tests/host/uefi/variables.h"

FakeLegacyBios::FakeLegacyBios() : EFI_LEGACY_BIOS_PROTOCOL{} {
  host::Implement<&FakeLegacyBios::OnBoot>(LegacyBoot);
  host::Implement<&FakeLegacyBios::OnGetInfo>(GetBbsInfo);
  handle_.Install<EFI_LEGACY_BIOS_PROTOCOL>(this);
}

uint16_t FakeLegacyBios::AddDevice(BbsDeviceType type, const std::string& description, const host::DevicePath& path) {
  BBS_TABLE device{.BootPriority = BBS_UNPRIORITIZED_ENTRY, .DeviceType = type};
  if (path != host::DevicePath()) device.DeviceHandle = devices_.emplace_back(path).Handle();
  if (!description.empty()) {
    device.DescStringSegment = 0xE000;
    device.DescStringOffset = table.size() * 0x100;
    EFI_PHYSICAL_ADDRESS address = device.DescStringSegment * 16 + device.DescStringOffset;
    for (const char character : description) host::Hardware().physical[address++] = character;
  }
  table.push_back(device);
  return table.size() - 1;
}

std::vector<uint16_t> FakeLegacyBios::Priorities() const {
  std::vector<uint16_t> priorities;
  for (const BBS_TABLE& device : table) priorities.push_back(+device.BootPriority);
  return priorities;
}

EFI_STATUS FakeLegacyBios::OnBoot(const EFI_DEVICE_PATH_PROTOCOL*, uint32_t, void*) {
  boots.push_back(Priorities());
  return EFI_DEVICE_ERROR;
}

EFI_STATUS FakeLegacyBios::OnGetInfo(uint16_t* controllerCount, HDD_INFO** hdd, uint16_t* deviceCount,
                                     BBS_TABLE** devices) {
  // No spare room, so that the sanitizer sees a read past either table.
  table.shrink_to_fit();
  controllers.shrink_to_fit();
  *controllerCount = controllers.size();
  *hdd = controllers.data();
  *deviceCount = table.size();
  *devices = table.data();
  return EFI_SUCCESS;
}

host::DevicePath LegacyPath(BbsDeviceType type) {
  return host::DevicePath().Node(BBS_BBS_DEVICE_PATH{.DeviceType = type});
}

host::Bytes LegacyOrderBytes(const std::vector<TestLegacyGroup>& groups) {
  host::Bytes bytes;
  for (const TestLegacyGroup& group : groups) {
    host::Append(bytes, host::ToBytes(LegacyDevOrderHeader{group.type, uint16_t(2 * (group.entries.size() + 1))}));
    host::Append(bytes, BytesOfNumbers(group.entries));
  }
  return bytes;
}

void StoreLegacyOrder(const std::vector<TestLegacyGroup>& groups) {
  host::StoreVariable(u"LegacyDevOrder", kLegacyDevOrderGuid, LegacyOrderBytes(groups));
}

host::Bytes StoredLegacyOrder() {
  return host::StoredVariable(u"LegacyDevOrder", kLegacyDevOrderGuid).value_or(host::Bytes{});
}
