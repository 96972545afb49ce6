#include "virtual-board/boot/boot_options.h"

#include "engine/boot/boot_devices.h"
#include "platform/partners/factory_defaults.h"
#include "platform/partners/legacy_bios.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/uefi/drive.h"
#include "virtual-board/stand_ins.h"
#include "virtual-board/switches.h"

namespace {

using testing::ElementsAre;
using Numbers = std::vector<uint16_t>;

class BoardBootOptions : public FirmwareTest {
 protected:
  host::Drive& PlugSata(uint16_t port) { return Plug(host::DevicePath().Pci(0x1F, 2).Sata(port).Partition(1)); }

  host::Drive& Plug(const host::DevicePath& path) {
    drives_.emplace_back(path).AddFile(kRemovableMediaLoader, {'M', 'Z'});
    return drives_.back();
  }

  static Numbers List(const std::u16string& name, const EFI_GUID& guid = kGlobalVariableGuid) {
    const host::Bytes bytes = host::StoredVariable(name, guid).value_or(host::Bytes{});
    const auto* first = reinterpret_cast<const uint16_t*>(bytes.data());
    return {first, first + bytes.size() / sizeof(uint16_t)};
  }

  static void Store(const std::u16string& name, const Numbers& numbers, const EFI_GUID& guid = kGlobalVariableGuid) {
    host::StoreVariable(name, guid, host::CopyBytes(numbers.data(), numbers.size() * sizeof(uint16_t)));
  }

  static host::Bytes SystemOption() {
    const host::DevicePath path = host::DevicePath().Partition(1).File(u"\\EFI\\debian\\grubx64.efi");
    host::Bytes option{1, 0, 0, 0, static_cast<uint8_t>(path.bytes().size()), 0, 'd', 0, 0, 0};
    host::Append(option, path.bytes());
    return option;
  }

  std::list<host::Drive> drives_;
};

TEST_F(BoardBootOptions, ANumberThatAnOperatingSystemTookOverIsNoLongerTheBoards) {
  PlugSata(0);
  vboard::UpdateBootOptions();
  host::StoreVariable(u"Boot0000", kGlobalVariableGuid, SystemOption());

  vboard::UpdateBootOptions();
  EXPECT_THAT(List(u"BootOrder"), ElementsAre(0, 1));
  drives_.clear();
  vboard::UpdateBootOptions();
  EXPECT_THAT(List(u"BootOrder"), ElementsAre(0));
  EXPECT_EQ(host::StoredVariable(u"Boot0000"), SystemOption());
}

TEST_F(BoardBootOptions, DefaultOrdersNameEveryOptionWithTheBoardsOwnLast) {
  PlugSata(0);
  host::StoreVariable(u"Boot00AB", kGlobalVariableGuid, SystemOption());
  host::StoreVariable(u"Boot0002", kGlobalVariableGuid, {1});  // damaged
  host::StoreVariable(u"Boot0003", kDefaultBootOrderGuid, SystemOption());
  host::StoreVariable(std::u16string(200, u'x'), kGlobalVariableGuid, {1});
  host::StoreVariable(u"Driver0010", kGlobalVariableGuid, SystemOption());
  vboard::UpdateBootOptions();
  EXPECT_THAT(List(u"DefaultBootOrder", kDefaultBootOrderGuid), ElementsAre(2, 0xAB, 0));
  EXPECT_THAT(List(u"DefaultDriverOrder", kDefaultDriverOrderGuid), ElementsAre(0x10));
}

TEST_F(BoardBootOptions, RunningOutOfMemoryLosesNoOperatingSystemsOption) {
  PlugSata(0);
  PlugSata(1);
  vboard::UpdateBootOptions();
  host::StoreVariable(u"Boot0007", kGlobalVariableGuid, SystemOption());
  Store(u"BootOrder", {1, 7, 0});
  ForEachFailedAllocation([] {
    vboard::UpdateBootOptions();
    EXPECT_THAT(List(u"BootOrder"), testing::Contains(7));
    EXPECT_EQ(host::StoredVariable(u"Boot0007"), SystemOption());
  });
}

TEST_F(BoardBootOptions, LegacyDrivesKeepTheUsersOrderWhileTheyStayTheSame) {
  const host::Disk first(host::DevicePath().Pci(0x1F, 2).Sata(0)), second(host::DevicePath().Pci(0x1F, 2).Sata(1));
  const Numbers usersOrder{BBS_HARDDISK, 0, 6, 2, 0xFF01};
  Store(u"LegacyDevOrder", usersOrder, kLegacyDevOrderGuid);
  const auto start = [] {
    vboard::SetSwitch("legacy-bios", "unnamed");
    ASSERT_EQ(vboard::InstallLegacyBios(), EFI_SUCCESS);
    vboard::UpdateBootOptions();
  };
  Boot(start);
  EXPECT_EQ(List(u"LegacyDevOrder", kLegacyDevOrderGuid), usersOrder);
  EXPECT_THAT(List(u"BootOrder"), ElementsAre(0));

  const host::Disk stick(host::DevicePath().Pci(2).Usb(0));
  Boot(start);
  EXPECT_THAT(List(u"LegacyDevOrder", kLegacyDevOrderGuid), ElementsAre(BBS_HARDDISK, 0, 6, 1, 2, BBS_USB, 0, 4, 3));
  EXPECT_THAT(List(u"BootOrder"), ElementsAre(0, 1));

  Boot(vboard::UpdateBootOptions);
  EXPECT_THAT(List(u"BootOrder"), ElementsAre());
}

}  // namespace
