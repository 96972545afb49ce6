// A legacy BIOS that records what it is asked to boot, and returns.
#pragma once

#include <list>

#include "platform/partners/legacy_bios.h"
#include "tests/host/support/boot_options.h"
#include "tests/host/uefi/handles.h"

class FakeLegacyBios : EFI_LEGACY_BIOS_PROTOCOL {
 public:
  FakeLegacyBios();

  // Gives the new device's index in the table. Without a path it has no handle.
  uint16_t AddDevice(BbsDeviceType type, const std::string& description, const host::DevicePath& path = {});
  std::vector<uint16_t> Priorities() const;

  std::vector<BBS_TABLE> table;
  std::vector<HDD_INFO> controllers;
  std::vector<std::vector<uint16_t>> boots;  // the priorities at each LegacyBoot

 private:
  EFI_STATUS OnBoot(const EFI_DEVICE_PATH_PROTOCOL*, uint32_t, void*);
  EFI_STATUS OnGetInfo(uint16_t* controllerCount, HDD_INFO** hdd, uint16_t* deviceCount, BBS_TABLE** devices);

  std::list<host::Device> devices_;
  host::Device handle_;
};

host::DevicePath LegacyPath(BbsDeviceType type);

struct TestLegacyGroup {
  uint32_t type;
  std::vector<uint16_t> entries;
};
host::Bytes LegacyOrderBytes(const std::vector<TestLegacyGroup>& groups);
void StoreLegacyOrder(const std::vector<TestLegacyGroup>& groups);
host::Bytes StoredLegacyOrder();
