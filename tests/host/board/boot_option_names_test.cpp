// Boot options named after the board's port of their drive.
#include "board/hooks/boot_option_names.h"

#include "board/hooks/board_hooks.h"
#include "engine/boot/boot_options.h"
#include "lib/text.h"
#include "platform/efi/disk_info.h"
#include "platform/efi/driver_model.h"
#include "platform/efi/pci.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/uefi/drive.h"

namespace {

constexpr CHAR16 kDescription[] = u"Windows Boot Manager";

// What the one machine of a test answers.
uint32_t gId;
std::pair<uint32_t, uint32_t> gPlace;
const char16_t* gModel;

// A controller at a PCI function, a disk behind it at a port, and a partition of that disk with a file system.
class Machine {
 public:
  // The answers go into globals, so a second machine alive at the same time would change those of
  // the first. Tests therefore build one at a time, in a scope of its own.
  Machine(host::DevicePath controllerPath, host::DevicePath diskPath, uint32_t id, uint32_t channel,
          uint32_t device = 0, const char16_t* model = u"Kova SSD 1TB   ")
      : controller_(controllerPath), disk_(diskPath), partition_(diskPath.Partition(1)) {
    gId = id;
    gPlace = {channel, device};
    gModel = model;
    // The only read expected is the first 32 bits of the configuration space, with the vendor in
    // the low half and the device in the high half: 0x43B51022 is device 43B5 of vendor 1022.
    host::Implement(pci_.Pci.Read, [](auto*, EFI_PCI_IO_PROTOCOL_WIDTH width, uint32_t offset, UINTN, void* value) {
      EXPECT_EQ(width, EfiPciIoWidthUint32);
      EXPECT_EQ(offset, 0u);
      memcpy(value, &gId, sizeof(gId));
      return EFI_SUCCESS;
    });
    controller_.Install(&pci_);
    host::Implement(info_.WhichIde, [](auto*, uint32_t* channel, uint32_t* device) {
      std::tie(*channel, *device) = gPlace;
      return EFI_SUCCESS;
    });
    disk_.device.Install(&info_);
    // Without a model no driver is installed or tied to the disk, so there is nobody to ask for a
    // name.
    if (!model) return;
    host::Implement(names_.GetControllerName, [](auto*, EFI_HANDLE, EFI_HANDLE child, auto*, const CHAR16** name) {
      *name = gModel;
      // The name belongs to the controller itself, so a question about a child is refused.
      return child ? EFI_UNSUPPORTED : EFI_SUCCESS;
    });
    driver_.Install(&names_);
    void* interface;
    // This open records the driver in the handle database as the one that manages the disk, which
    // is how its name protocol can be found from the disk's handle.
    EXPECT_EQ(gBS->OpenProtocol(disk_.Handle(), &EFI_BLOCK_IO_PROTOCOL::kGuid, &interface, driver_.Handle(),
                                disk_.Handle(), EFI_OPEN_PROTOCOL_BY_DRIVER),
              EFI_SUCCESS);
  }

  EFI_HANDLE Disk() const { return disk_.Handle(); }

 private:
  // Members are destroyed in reverse order, so the devices go first and the protocols installed on
  // them are still there at that moment.
  EFI_PCI_IO_PROTOCOL pci_{};
  EFI_DISK_INFO_PROTOCOL info_{};
  EFI_COMPONENT_NAME2_PROTOCOL names_{};
  host::Device controller_;
  host::Device driver_;
  host::Disk disk_;
  host::Drive partition_;
};

// The short form that an operating system stores: the partition, then the loader.
host::DevicePath ShortForm(uint8_t partition = 1) {
  // The path names no controller, so the drive has to be found by its partition. Partition 1 is
  // the machine's own, and 7 matches nothing.
  return host::DevicePath().Partition(partition).File(u"\\EFI\\Microsoft\\Boot\\bootmgfw.efi");
}

// The machine is not used here. The parameter makes sure that one exists while the name is built.
std::string NameOn(const Machine&, const host::DevicePath& path = ShortForm()) {
  const PoolPtr<CHAR16> name = BuildBootOptionDriveName(path.get(), kDescription);
  return name ? host::ToUtf8(name.get()) : "<unchanged>";
}

host::DevicePath Pci(uint8_t device, uint8_t function) { return host::DevicePath().Pci(device, function); }

using BootOptionNamesTest = FirmwareTest;

// The port's label depends on the controller as well as the number: port 1 is M.2 behind device 17
// but SATA6G_2 behind function 0.2. A known chipset ID at another place, as in the last case,
// gives no label. The blanks after the model are dropped.
TEST_F(BootOptionNamesTest, NamesTellThePortOfTheBoardAndTheModel) {
  struct Case {
    uint8_t device, function;
    uint32_t id, port;
    const char* name;
  };
  const Case cases[] = {
      {0, 1, 0x43B51022, 0, "Windows Boot Manager (SATA6G_1: Kova SSD 1TB)"},
      {0, 1, 0x43C81022, 2, "Windows Boot Manager (M.2: Kova SSD 1TB)"},
      {0, 1, 0x43B61022, 4, "Windows Boot Manager (SATA6G_3: Kova SSD 1TB)"},
      {0, 1, 0x43B71022, 7, "Windows Boot Manager (SATA6G_8: Kova SSD 1TB)"},
      {0, 1, 0x43B81022, 8, "Windows Boot Manager (Kova SSD 1TB)"},  // no such port of the chipset
      {0, 1, 0x43B98086, 0, "Windows Boot Manager (Kova SSD 1TB)"},  // another maker's controller
      {17, 0, 0x12345678, 1, "Windows Boot Manager (M.2: Kova SSD 1TB)"},
      {17, 0, 0x12345678, 5, "Windows Boot Manager (SATA6G_6: Kova SSD 1TB)"},
      {0, 2, 0x79011022, 3, "Windows Boot Manager (M.2: Kova SSD 1TB)"},
      {0, 2, 0x79011022, 1, "Windows Boot Manager (SATA6G_2: Kova SSD 1TB)"},
      {0, 0, 0x79041022, 1, "Windows Boot Manager (M.2: Kova SSD 1TB)"},
      {3, 0, 0x43B51022, 0, "Windows Boot Manager (Kova SSD 1TB)"},
  };
  for (const Case& test : cases) {
    // The machine lives for one round, so its devices are gone before the next one is built. The
    // port is used both in the path and as the channel the disk reports.
    const Machine machine(Pci(test.device, test.function), Pci(test.device, test.function).Sata(test.port), test.id,
                          test.port);
    EXPECT_EQ(NameOn(machine), test.name) << test.device << "." << test.function << " port " << test.port;
  }
}

TEST_F(BootOptionNamesTest, IdeAndNvmeDrivesAndDrivesWithoutAModel) {
  // The four bytes are the channel, the device on it and a 16-bit unit number.
  const auto atapi = [](uint8_t function, uint8_t channel, uint8_t device) {
    return Pci(1, function).Node(MESSAGING_DEVICE_PATH, MSG_ATAPI_DP, {channel, device, 0, 0});
  };
  {
    // Two devices share a channel here, so channel 1 with device 1 is the fourth place.
    const Machine machine(Pci(1, 1), atapi(1, 1, 1), 0, 1, 1);
    EXPECT_EQ(NameOn(machine), "Windows Boot Manager (SATA6G_4: Kova SSD 1TB)");
  }
  {
    const Machine machine(Pci(1, 5), atapi(5, 1, 0), 0, 1, 0);
    EXPECT_EQ(NameOn(machine), "Windows Boot Manager (SATA6G_6: Kova SSD 1TB)");
  }
  {
    const Machine machine(Pci(1, 1), atapi(1, 1, 3), 0, 1, 3);  // beyond the table
    EXPECT_EQ(NameOn(machine), "Windows Boot Manager (Kova SSD 1TB)");
  }
  {
    const host::DevicePath nvme = Pci(4, 0).Node(MESSAGING_DEVICE_PATH, MSG_NVME_NAMESPACE_DP, host::Bytes(12, 1));
    const Machine machine(Pci(4, 0), nvme, 0x43B51022, 0, 0, u"Kova NVMe 2TB");
    // The controller's ID is one known from the SATA cases, yet an NVMe drive gets its model alone
    // and no port.
    EXPECT_EQ(NameOn(machine), "Windows Boot Manager (Kova NVMe 2TB)");
    EXPECT_EQ(GetSataPortNumber(machine.Disk()), kUnknownPort);
  }
  {
    const Machine machine(Pci(3, 0), Pci(3, 0).Sata(0), 0, 0, 0, nullptr);
    // With neither port nor model the brackets are left out altogether, instead of standing empty.
    EXPECT_EQ(NameOn(machine), "Windows Boot Manager");
    CHAR16 model[kModelNameLength];
    EXPECT_EQ(GetDriveModelName(machine.Disk(), model), 0u);
  }
}

TEST_F(BootOptionNamesTest, ARemovedDriveIsMarkedOnceWhileOtherOptionsKeepTheirNames) {
  const Machine machine(Pci(0, 1), Pci(0, 1).Sata(0), 0x43B51022, 0);
  EXPECT_EQ(NameOn(machine, ShortForm(7)), "Windows Boot Manager (Drive not present)");
  // The options stand for a drive that is present, one whose partition is gone, and a full path
  // that is no short form. The last keeps its plain description, although no such disk is there.
  const std::pair<uint16_t, host::DevicePath> options[] = {
      {1, ShortForm(1)}, {2, ShortForm(7)}, {3, host::DevicePath().Pci(2).Usb(1)}};  // the last, a USB key's disk
  for (const auto& [number, path] : options) {
    BootOptionRecord option;
    option.number = number;
    option.description = DuplicateString(kDescription);
    ASSERT_TRUE(option.filePathList.AppendAll(path.bytes()));
    ASSERT_TRUE(BootOptionList->Append(std::move(option)));
  }
  const auto names = [] {
    std::vector<std::string> shown;
    for (const BootOptionRecord& option : *BootOptionList) shown.push_back(host::ToUtf8(option.description.get()));
    return shown;
  };
  // The second round must give the same names, so text added in the first is not added again.
  for (int entry = 0; entry < 2; ++entry) {
    UpdateBootOptionNames();
    EXPECT_THAT(names(), testing::ElementsAre("Windows Boot Manager (SATA6G_1: Kova SSD 1TB)",
                                              "Windows Boot Manager (Drive not present)", "Windows Boot Manager"));
  }
  // An option read again from its variable starts from its new description.
  (*BootOptionList)[1].description = DuplicateString(u"Linux");
  // The new description has no mark yet, so it gets one, although this option was already marked
  // under its old description.
  UpdateBootOptionNames();
  EXPECT_EQ(names()[1], "Linux (Drive not present)");
}

}  // namespace
