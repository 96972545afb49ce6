// Legacy boot options: binding them to their groups, naming the devices, and the devices' order and priorities.
#include "engine/boot/boot_order.h"
#include "engine/boot/legacy_binding.h"
#include "engine/boot/legacy_names.h"
#include "engine/boot/legacy_order.h"
#include "engine/boot/option_choices.h"
#include "engine/boot/option_kinds.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/variables/default_sets.h"
#include "forms/variables/exit_actions.h"
#include "platform/partners/factory_defaults.h"
#include "tests/host/support/boot_options_fixture.h"
#include "tests/host/support/fake_legacy_bios.h"
#include "tests/host/uefi/drive.h"

namespace {

using host::Bytes;
using testing::ElementsAre;

constexpr uint16_t kDisks = 1, kCds = 2, kUefi = 3;
// The rows of the first group, behind its header.
constexpr uint32_t kFirstRow = 3;

host::DevicePath PortPath(uint16_t port) { return host::DevicePath().Pci(0x1F, 2).Sata(port); }

// Devices 0 to 2 are disks, and 3 is a CD drive.
class Legacy : public BootOptionsTest {
 protected:
  Legacy() {
    for (const uint16_t port : {0, 1, 2}) bios.AddDevice(BBS_HARDDISK, "Disk" + std::to_string(port), PortPath(port));
    bios.AddDevice(BBS_CDROM, "CD", PortPath(3));
    StoreBootOption(kDisks, {u"Disks", LegacyPath(BBS_HARDDISK)});
    StoreBootOption(kCds, {u"CDs", LegacyPath(BBS_CDROM)});
    StoreBootOption(kUefi, {u"UEFI"});
    StoreOrder({kDisks, kUefi, kCds});
    StoreLegacyOrder({{BBS_HARDDISK, {0, 1, 2}}, {BBS_CDROM, {3}}});
  }

  static void StoreDisabledPorts(std::initializer_list<uint16_t> ports) {
    Bytes paths;
    for (const uint16_t port : ports) host::Append(paths, PortPath(port).bytes());
    host::StoreVariable(u"DisabledDevs", kBootManagerGuid, paths, kStoredBootVariable);
  }

  std::u16string NameOf(uint16_t index) {
    BbsInfo info;
    EXPECT_EQ(GetBbsInfo(info), EFI_SUCCESS);
    return NameLegacyDevice(index, info).name;
  }

  FakeLegacyBios bios;
};

TEST_F(Legacy, GroupsFollowTheBootOrderAndStraysAreDropped) {
  StoreBootOption(4, {u"More disks", LegacyPath(BBS_HARDDISK)});
  StoreBootOption(5, {u"Network", LegacyPath(BBS_EMBED_NETWORK)});
  StoreLegacyOrder({{BBS_FLOPPY, {0}}, {BBS_CDROM, {}}, {BBS_CDROM, {3}}, {BBS_HARDDISK, {200, 2, 0}}});
  Enumerate();
  EXPECT_THAT(StoredOrder(), ElementsAre(kDisks, kUefi, kCds));
  EXPECT_EQ(StoredLegacyOrder(), LegacyOrderBytes({{BBS_HARDDISK, {2, 0}}, {BBS_CDROM, {3}}}));
  EXPECT_THAT(Cached(VARIDX_LEGACY_GROUP_COUNT), ElementsAre(2));
  EXPECT_THAT(EntryNames(EntryOrder::Ordered), ElementsAre(u"Disk2", u"Disk0", u"UEFI", u"CD"));

  // The dropped options have no rows, and a save must not give them any.
  Choose(1, kOff);
  EXPECT_TRUE(SaveAllVariables());
  EXPECT_THAT(StoredOrder(), ElementsAre(kDisks, kCds, kUefi));
}

TEST_F(Legacy, ADroppedOptionDoesNotTakeTheRowOfADisabledOne) {
  StoreLegacyOrder({{BBS_HARDDISK, {0}}});
  Enumerate();
  Choose(1, kOff);
  EXPECT_THAT(EntryNames(EntryOrder::Ordered, DisabledTest::ByMembership), ElementsAre(u"Disk0", u"[UEFI]"));
}

TEST_F(Legacy, ASecondPathTellsGroupsOfOneTypeApart) {
  StoreBootOption(kDisks, {u"Disks", LegacyPath(BBS_HARDDISK), LOAD_OPTION_ACTIVE, {}, PortPath(1).bytes()});
  StoreBootOption(kCds, {u"Broken", LegacyPath(BBS_HARDDISK), LOAD_OPTION_ACTIVE, {}, {1, 1, 200, 0}});
  StoreLegacyOrder({{BBS_HARDDISK, {0}}, {BBS_HARDDISK, {1, 2}}});
  Enumerate();
  EXPECT_EQ(StoredLegacyOrder(), LegacyOrderBytes({{BBS_HARDDISK, {1, 2}}}));
}

TEST_F(Legacy, ADeviceStaysDisabledOnlyWhileItIsTheSameDevice) {
  StoreDisabledPorts({3, 0});
  StoreLegacyOrder({{BBS_HARDDISK, {0xFF00, 0xFF01, 2}}, {BBS_EMBED_NETWORK, {0xFF03}}});
  StoreBootOption(kCds, {u"Network", LegacyPath(BBS_EMBED_NETWORK)});
  Enumerate();
  EXPECT_EQ(StoredLegacyOrder(), LegacyOrderBytes({{BBS_HARDDISK, {1, 2, 0xFF00}}, {BBS_EMBED_NETWORK, {3}}}));
  for (const DisabledTest test : {DisabledTest::ByAttribute, DisabledTest::ByMembership}) {
    EXPECT_THAT(EntryNames(EntryOrder::Ordered, test), ElementsAre(u"Disk1", u"Disk2", u"[Disk0]", u"UEFI", u"CD"));
  }
}

TEST_F(Legacy, AMalformedGroupIsLeftAlone) {
  for (const uint8_t length : {0, 3, 6, 200}) {
    Bytes order = LegacyOrderBytes({{BBS_HARDDISK, {0, 1, 2}}, {BBS_CDROM, {3}}});
    order.end()[-4] = length;
    host::StoreVariable(u"LegacyDevOrder", kLegacyDevOrderGuid, order);
    Enumerate();
    EXPECT_THAT(EntryNames(EntryOrder::Ordered), ElementsAre(u"UEFI"));
    EXPECT_TRUE(SaveAllVariables());
    EXPECT_EQ(StoredLegacyOrder(), order);
    EXPECT_THAT(StoredOrder(), ElementsAre(kDisks, kUefi, kCds));
  }
}

TEST_F(Legacy, NamesADeviceByItsDescriptionOrItsConnection) {
  const host::DevicePath card = host::DevicePath().Pci(5);
  const auto nameOfNew = [&](BbsDeviceType type, const host::DevicePath& path, const std::string& description = "") {
    return NameOf(bios.AddDevice(type, description, path));
  };
  EXPECT_EQ(nameOfNew(BBS_PCMCIA, {}), u"Unknown Unknown");
  EXPECT_EQ(nameOfNew(BBS_USB, card.Usb(1).Usb(4)), u"USB 4 USB");
  EXPECT_EQ(nameOfNew(BBS_HARDDISK, card.Node(SCSI_DEVICE_PATH{.Pun = 2, .Lun = 7})), u"SCSI 2 LUN 7 HDD");
  EXPECT_EQ(nameOfNew(BBS_BEV_DEVICE, card.Node(MAC_ADDR_DEVICE_PATH{.MacAddress = {0x52, 0, 1, 2, 0xAB, 4, 9}})),
            u"Mac: 52000102AB04 BEV");
  EXPECT_EQ(nameOfNew(BBS_HARDDISK, card.Node(MESSAGING_DEVICE_PATH, MSG_INFINIBAND_DP, {1})),
            u"InfiniBand Device 0 HDD");
  EXPECT_EQ(nameOfNew(BBS_HARDDISK, {}, std::string(70, 'x')), std::u16string(50, u'x'));

  host::Disk disk(card.Node(LegacyDriveDevicePath{.Bus = 0, .Device = 5, .DriveNumber = 0x80}), 8 * 2048);
  const uint16_t raid = bios.AddDevice(BBS_HARDDISK, "RAID  ");
  bios.table[raid].Device = 5;
  bios.table[raid].AssignedDriveNumber = 0x80;
  EXPECT_EQ(NameOf(raid), u"RAID  (8MB)  ");
}

TEST_F(Legacy, AnAtaDriveIsSataOnlyWhenItsIdentifyDataSaysSo) {
  host::Device drive(host::DevicePath().Pci(5).Node(ATAPI_DEVICE_PATH{.PrimarySecondary = 1}));
  bios.controllers.resize(2);
  bios.controllers[1].IdentifyDrive[0][76] = 0x0004;
  bios.controllers[1].IdentifyDrive[1][76] = 0xFFFF;
  for (const uint16_t index : {0, 1, 2, 3, 4, 5}) {
    const std::u16string name = GetLegacyDeviceKindName(drive.Handle(), index, bios.controllers).get();
    EXPECT_EQ(name, index == 3 ? u"SATA 2" : u"Secondary Master") << index;
  }
}

TEST_F(Legacy, ADisabledDeviceAndAMovedGroupHoldAfterAReset) {
  Boot([this] {
    EnterSetup();
    SelectLegacyBootGroup(0);
    Choose(kFirstRow, kOff, VARIDX_LEGACY_DEV_ORDER);
    Choose(kFirstRow, 2, VARIDX_LEGACY_DEV_ORDER);
    Choose(0, kCds);
    for (int saves = 0; saves < 2; ++saves) {
      EXPECT_TRUE(SaveAllVariables());
      EXPECT_EQ(StoredLegacyOrder(), LegacyOrderBytes({{BBS_CDROM, {3}}, {BBS_HARDDISK, {2, 1, 0xFF00}}}));
      EXPECT_EQ(std::u16string(GetBootOptionDisplayName(*FindBootOption(kDisks))), u"Disk2");
    }
  });
  EXPECT_EQ(host::StoredVariable(u"DisabledDevs", kBootManagerGuid), PortPath(0).bytes());
  Boot([] {
    Enumerate();
    EXPECT_THAT(EntryNames(EntryOrder::Ordered), ElementsAre(u"CD", u"UEFI", u"Disk2", u"Disk1", u"[Disk0]"));
  });
}

TEST_F(Legacy, AnOrderThatCannotBeSavedWholeChangesNothing) {
  EnterSetup();
  SelectLegacyBootGroup(1);
  Choose(9, kOff, VARIDX_LEGACY_DEV_ORDER);
  EXPECT_EQ(std::u16string(GetBootOptionDisplayName(*FindBootOption(kCds))), u"Disabled in BBS Order");
  VariableCache->Replace(VARIDX_BOOT_ORDER, CopyOfBytes(BytesOfNumbers({kCds, 77, kDisks, kUefi})));
  const auto cached = Cached(VARIDX_LEGACY_DEV_ORDER);
  const Bytes stored = StoredLegacyOrder();

  EXPECT_FALSE(SaveAllVariables());
  EXPECT_EQ(Cached(VARIDX_LEGACY_DEV_ORDER), cached);
  EXPECT_EQ(StoredLegacyOrder(), stored);
  EXPECT_EQ(DeleteBootOption(kCds), EFI_UNSUPPORTED);
}

TEST_F(Legacy, DefaultsRestoreTheDevicesInTheCurrentSequenceOfGroups) {
  host::StoreVariable(u"DefaultLegacyDevOrder", kDefaultLegacyDevOrderGuid,
                      LegacyOrderBytes({{BBS_CDROM, {3}}, {BBS_HARDDISK, {2, 1, 0}}}));
  EnterSetup();
  LoadDefaultValues(*StdDefaultsCache, nullptr);
  EXPECT_TRUE(SaveAllVariables());
  EXPECT_EQ(StoredLegacyOrder(), LegacyOrderBytes({{BBS_HARDDISK, {2, 1, 0}}, {BBS_CDROM, {3}}}));
}

TEST_F(Legacy, UsbDisksHaveADefaultGroupOfTheirOwn) {
  const uint16_t stick = bios.AddDevice(BBS_HARDDISK, "Stick", host::DevicePath().Pci(5).Usb(1));
  StoreLegacyOrder({{BBS_HARDDISK, {stick}}, {BBS_HARDDISK, {1, 0}}});
  EXPECT_THAT(MatchDefaultLegacyOrder(LegacyOrderBytes({{BBS_HARDDISK, {0, 1}}, {BBS_HARDDISK, {stick}}})),
              testing::ElementsAreArray(LegacyOrderBytes({{BBS_HARDDISK, {stick}}, {BBS_HARDDISK, {0, 1}}})));
}

TEST_F(Legacy, ARowAddressesItsGroupAndKnowsItsNeighbours) {
  StoreOrder({kCds, kDisks});
  EnterSetup();
  SelectLegacyBootGroup(0);
  ControlRecord row = Question(VARIDX_LEGACY_DEV_ORDER);
  BuildLegacyDeviceOneOfList(row, 0);
  EXPECT_THAT(Choices(row),
              ElementsAre(Choice{u"*Disk0", 0}, Choice{u"Disk1", 1}, Choice{u"Disk2", 2}, Choice{u"Disabled", kOff}));
  EXPECT_EQ(GetQuestionOffset(row), 14);
  EXPECT_EQ(GetAdjacentLegacyDeviceValue(row, true), 0);
  EXPECT_EQ(GetAdjacentLegacyDeviceValue(row, false), 1);
}

TEST_F(Legacy, PrioritiesFollowTheChosenDeviceOrTheRestOfTheBootOrder) {
  StoreDisabledPorts({2});
  StoreLegacyOrder({{BBS_HARDDISK, {0, 1, 0xFF02}}, {BBS_CDROM, {3}}});
  bios.table[bios.AddDevice(BBS_FLOPPY, "Absent")].BootPriority = BBS_IGNORE_ENTRY;
  Enumerate();
  const BootOptionRecord& disks = *FindBootOption(kDisks);

  EXPECT_EQ(PrioritizeLegacyDevice(disks, 1), EFI_SUCCESS);
  EXPECT_THAT(bios.Priorities(), ElementsAre(1, 0, BBS_DO_NOT_BOOT_FROM, 2, BBS_IGNORE_ENTRY));
  EXPECT_EQ(PrioritizeLegacyDevice(disks, 2), EFI_SUCCESS);
  EXPECT_THAT(bios.Priorities(), ElementsAre(1, 2, 0, 3, BBS_IGNORE_ENTRY));

  EXPECT_EQ(UpdateLegacyOrderForBoot(disks, OptionOrder{kCds, kUefi, 77, kDisks}), EFI_SUCCESS);
  EXPECT_THAT(bios.Priorities(), ElementsAre(1, 2, BBS_DO_NOT_BOOT_FROM, 0, BBS_IGNORE_ENTRY));
  EXPECT_EQ(UpdateLegacyOrderForBoot(disks, {}), EFI_SUCCESS);
  EXPECT_THAT(bios.Priorities(), ElementsAre(0, 1, BBS_DO_NOT_BOOT_FROM, BBS_UNPRIORITIZED_ENTRY, BBS_IGNORE_ENTRY));

  bios.table.resize(1);
  EXPECT_EQ(UpdateLegacyOrderForBoot(disks, {}), EFI_SUCCESS);
  EXPECT_EQ(PrioritizeLegacyDevice(disks, 1), EFI_INVALID_PARAMETER);
}

}  // namespace
