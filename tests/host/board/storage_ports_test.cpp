// Which drive the board shows on which connector, for each processor's wiring.
#include <list>

#include "board/info/board_info.h"
#include "platform/efi/disk_info.h"
#include "platform/efi/pci.h"
#include "platform/partners/chipset_info.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/uefi/hardware.h"

namespace {

using host::DevicePath;

constexpr char16_t kGrey[] = u"\x1b[;37;m";
constexpr char16_t kPurple[] = u"\x1b[;45;m";

// The colour codes are part of the record's text, so the expected strings have to contain them
// too.
std::u16string Port(const std::u16string& label, const std::u16string& content) {
  return kGrey + label + kPurple + content;
}

// Builds the 256 words of ATA identify data that a disk reports. The default sector count gives
// 976773168 * 512 = 500107862016 bytes, shown as 500.1GB.
struct Identity {
  std::string model;
  uint64_t sectors = 976773168;
  bool address48 = true;
  uint32_t logicalSectorWords = 0;  // 0: 512-byte sectors
  bool atapi = false;

  std::array<uint16_t, 256> Words() const {
    std::array<uint16_t, 256> words{};
    std::string padded = model;
    padded.resize(40, ' ');
    // ATA strings hold two characters to a word with the first in the high byte, so "QE" becomes
    // 0x5145. The model fills words 27 to 46 and is padded with spaces to 40 characters.
    for (size_t i = 0; i < 20; ++i) words[27 + i] = uint16_t(uint8_t(padded[2 * i])) << 8 | uint8_t(padded[2 * i + 1]);
    // Bit 15 of word 0 marks a packet device, such as an optical drive.
    if (atapi) words[0] = 0x8580;
    if (address48) {
      // Bit 10 of word 83 announces 48-bit addressing. The sector count is then in words 100 to
      // 103, low word first; without it the count is in words 60 and 61.
      words[83] = 1 << 10;
      for (size_t i = 0; i < 4; ++i) words[100 + i] = uint16_t(sectors >> 16 * i);
    } else {
      words[60] = uint16_t(sectors);
      words[61] = uint16_t(sectors >> 16);
    }
    if (logicalSectorWords) {
      // Bit 14 marks word 106 as valid, and bit 12 says that logical sectors are longer than 256
      // words. Words 117 and 118 then give the length in words, so 2048 means 4096 bytes.
      words[106] = 1 << 14 | 1 << 12;
      words[117] = uint16_t(logicalSectorWords);
      words[118] = uint16_t(logicalSectorWords >> 16);
    }
    return words;
  }
};

// A disk known by its device path, its identify data and the channel and device it reports. The
// path and the reported numbers are set apart from each other, so a test can make them differ.
class FakeDisk : public EFI_DISK_INFO_PROTOCOL {
 public:
  FakeDisk(DevicePath path, uint32_t channel, uint32_t device, const Identity& identity)
      : EFI_DISK_INFO_PROTOCOL{}, channel_(channel), device_(device), words_(identity.Words()), handle_(path) {
    host::Implement<&FakeDisk::OnIdentify>(Identify);
    host::Implement<&FakeDisk::OnWhichIde>(WhichIde);
    // Installed last, when the functions are in place and the identify data is built. The protocol
    // is this object itself, so the object must not move afterwards.
    handle_.Install(static_cast<EFI_DISK_INFO_PROTOCOL*>(this));
  }

 private:
  EFI_STATUS OnIdentify(void* data, uint32_t* size) {
    // The size is checked against the full 512 bytes, so a caller with less room gets an error and
    // no partial data.
    if (*size < sizeof(words_)) return EFI_BUFFER_TOO_SMALL;
    memcpy(data, words_.data(), sizeof(words_));
    return EFI_SUCCESS;
  }
  EFI_STATUS OnWhichIde(uint32_t* channel, uint32_t* device) {
    *channel = channel_;
    *device = device_;
    return EFI_SUCCESS;
  }

  uint32_t channel_, device_;
  std::array<uint16_t, 256> words_;
  host::Device handle_;
};

// A PCI function that a disk's path passes, with its identifier and class word.
class FakeController : public EFI_PCI_IO_PROTOCOL {
 public:
  FakeController(DevicePath path, uint8_t bus, uint8_t device, uint8_t function, uint32_t id, uint16_t classWord)
      : EFI_PCI_IO_PROTOCOL{}, location_{bus, device, function}, id_(id), class_(classWord), handle_(path) {
    host::Implement<&FakeController::OnRead>(Pci.Read);
    host::Implement<&FakeController::OnGetLocation>(GetLocation);
    handle_.Install(static_cast<EFI_PCI_IO_PROTOCOL*>(this));
  }

 private:
  EFI_STATUS OnRead(EFI_PCI_IO_PROTOCOL_WIDTH, uint32_t offset, UINTN, void* buffer) {
    // Answers two offsets of configuration space: 0 for vendor and device, and 0x0A for sub-class
    // and class. Other offsets succeed and leave the buffer as it was. In 0x43B71022 the low half,
    // 1022, is the vendor.
    if (offset == 0) memcpy(buffer, &id_, 4);
    if (offset == 0x0A) memcpy(buffer, &class_, 2);
    return EFI_SUCCESS;
  }
  EFI_STATUS OnGetLocation(UINTN* segment, UINTN* bus, UINTN* device, UINTN* function) {
    *segment = 0;
    *bus = location_[0];
    *device = location_[1];
    *function = location_[2];
    return EFI_SUCCESS;
  }

  std::array<uint8_t, 3> location_;
  uint32_t id_;
  uint16_t class_;
  host::Device handle_;
};

class StoragePorts : public FirmwareTest {
 protected:
  StoragePorts() {
    // Configuration space behind the root bridge, one byte per address. An address that no test
    // has set reads 0xFF, as an absent PCI function does. The map is static because the lambda
    // captures nothing, and the constructor empties it so that no test sees another's entries.
    host::Implement(root.Pci.Read, [](EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL*, EFI_PCI_IO_PROTOCOL_WIDTH, uint64_t address,
                                      UINTN, void* buffer) {
      const auto found = gConfig.find(address);
      *static_cast<uint8_t*>(buffer) = found == gConfig.end() ? 0xFF : found->second;
      return EFI_SUCCESS;
    });
    host::Install(&root);
    gConfig.clear();
  }

  static void SetProcessor(uint32_t signature, uint32_t package = 2) {
    // The package type is in the top four bits of EBX, so the default 2 becomes 0x20000000.
    host::Hardware().cpuidLeaves[0x80000001] = {.eax = signature, .ebx = package << 28, .ecx = 0, .edx = 0};
  }
  // The sub-class of the SATA controller at that place.
  static void SetMode(uint8_t bus, uint8_t device, uint8_t function, uint8_t mode) {
    // Sub-class 0x06 is AHCI and 0x01 is IDE.
    gConfig[EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL::Address(bus, device, function, 0x0A)] = mode;
  }
  static void SetSecondaryBus(uint8_t device, uint8_t function, uint8_t bus) {
    // Offset 0x19 is a bridge's secondary bus number, reached through memory-mapped configuration
    // space on bus 0. For device 8, function 1 the address is 0xF8041019.
    host::Hardware().physical[0xF8000000 + (device << 15 | function << 12) + 0x19] = bus;
  }
  void AddDisk(DevicePath path, uint32_t channel, uint32_t device, const Identity& identity) {
    disks.emplace_back(std::move(path), channel, device, identity);
  }
  void AddChipset(uint8_t bridgeIndex, uint32_t pciId = 0x43B01022) {
    chipsetRecord = {.bridgeIndex = bridgeIndex, .reserved = {}, .pciId = pciId};
    chipset.chipset = &chipsetRecord;
    // Installed once; later calls change the record that the installed protocol already points to.
    // This lets a loop try several chipsets in one test.
    if (!std::exchange(chipsetInstalled, true)) host::Install(&chipset);
  }

  // Collects afresh on each call, so disks and modes have to be set up before it. A null record
  // shows as "(none)", which differs from a connector with nothing on it, whose text says N/A.
  static std::vector<std::u16string> Ports() {
    EXPECT_EQ(CollectStoragePortInfo(), EFI_SUCCESS);
    std::vector<std::u16string> ports;
    for (uint8_t port = 0; port < 5; ++port) {
      const CHAR16* text = nullptr;
      EXPECT_EQ(BoardInfoProviderTable.GetStoragePortRecord(port, &text), EFI_SUCCESS);
      ports.emplace_back(text ? text : u"(none)");
    }
    return ports;
  }

  static std::vector<std::u16string> Empty() {
    return {Port(u"SATA6G_1: ", u"N/A"), Port(u"SATA6G_2: ", u"N/A"), Port(u"SATA6G_3: ", u"N/A"),
            Port(u"SATA6G_4: ", u"N/A"), Port(u"M.2: ", u"N/A")};
  }

  static inline std::map<uint64_t, uint8_t> gConfig;
  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL root{};
  ChipsetInfoRecord chipsetRecord{};
  ChipsetInfoProtocol chipset{};
  bool chipsetInstalled = false;
  // A list, because its elements keep their addresses when more are added, and the installed
  // protocols are the elements themselves.
  std::list<FakeDisk> disks;
  std::list<FakeController> controllers;
};

const DevicePath kExcavatorSata = DevicePath().Pci(0x11, 0);

TEST_F(StoragePorts, AProcessorOutsideTheTableLeavesEveryPortEmpty) {
  // The first signature is one that the tests below use with package 2. With package 1 it is
  // outside the table, so the signature alone does not select a wiring.
  for (const auto& [signature, package] : {std::pair{0x00660F01u, 1u}, {0x00A20F10u, 2u}, {0u, 0u}}) {
    SetProcessor(signature, package);
    SetMode(0, 0x11, 0, 0x06);
    // A disk that would appear on the first connector if the processor were known, so empty ports
    // follow from the table and not from a lack of disks.
    AddDisk(kExcavatorSata.Sata(0), 0, 0, {"QEMU HARDDISK"});
    EXPECT_EQ(Ports(), Empty()) << std::hex << signature;
  }
  const CHAR16* text = u"unset";
  // Index 5 is one past the last connector. The call still succeeds and replaces the text with
  // null.
  EXPECT_EQ(GetStoragePortRecord(5, &text), EFI_SUCCESS);
  EXPECT_EQ(text, nullptr);
}

// In AHCI mode this processor's channels 0, 2 and 3 go to SATA6G_1, 3 and 4, and channel 1 goes to
// the M.2 slot. Channel 5 has no connector, and a disk on another PCI function is passed over.
TEST_F(StoragePorts, TheProcessorsAhciDisksAreShownByChannel) {
  SetProcessor(0x00660F01);
  SetMode(0, 0x11, 0, 0x06);
  AddDisk(kExcavatorSata.Sata(0), 0, 0, {"OLD DISK"});
  AddDisk(kExcavatorSata.Sata(0), 0, 0, {"QEMU HARDDISK  "});  // the later of two on one connector wins
  AddDisk(kExcavatorSata.Sata(1), 1, 0, {"M2 DRIVE", 1000215216});
  // 1000 sectors of 4096 bytes are 4096000 bytes, or 3.9 in units of 1048576.
  AddDisk(kExcavatorSata.Sata(2), 2, 0, {.model = "BIG SECTORS", .sectors = 1000, .logicalSectorWords = 2048});
  // A packet device is shown with the word ATAPI in place of a capacity.
  AddDisk(kExcavatorSata.Sata(3), 3, 0, {.model = "QEMU DVD-ROM", .atapi = true});
  AddDisk(kExcavatorSata.Sata(5), 5, 0, {"NO CONNECTOR"});
  AddDisk(DevicePath().Pci(0x1F, 2).Sata(0), 0, 0, {"ELSEWHERE"});
  EXPECT_EQ(Ports(), (std::vector<std::u16string>{
                         Port(u"SATA6G_1: ", u"QEMU HARDDISK (500.1GB)"),
                         Port(u"SATA6G_2: ", u"N/A"),
                         Port(u"SATA6G_3: ", u"BIG SECTORS (3.9MB)"),
                         Port(u"SATA6G_4: ", u"QEMU DVD-ROM ATAPI"),
                         Port(u"M.2: ", u"M2 DRIVE (512.1GB)"),
                     }));
}

TEST_F(StoragePorts, CapacityFollowsTheAddressingAndTheSectorSize) {
  SetProcessor(0x00660F01);
  SetMode(0, 0x11, 0, 0x06);
  // The largest 28-bit count: 268435455 * 512 = 137438952960 bytes. Reading the 48-bit words here
  // would give zero.
  AddDisk(kExcavatorSata.Sata(0), 0, 0, {.model = "LBA28", .sectors = 0x0FFFFFFF, .address48 = false});
  AddDisk(kExcavatorSata.Sata(2), 2, 0, {.model = "4K", .sectors = 244190646, .logicalSectorWords = 2048});
  const std::vector<std::u16string> ports = Ports();
  EXPECT_EQ(ports[0], Port(u"SATA6G_1: ", u"LBA28 (137.4GB)"));
  // Beyond a thousand gigabytes the unit stays GB.
  EXPECT_EQ(ports[2], Port(u"SATA6G_3: ", u"4K (1000.2GB)"));  // 244190646 * 4096
}

// A disk under a gigabyte has its size in the megabytes of its boot option, such as the 64 MiB disk of a virtual
// machine.
TEST_F(StoragePorts, ADiskUnderAGigabyteIsGivenInMegabytes) {
  SetProcessor(0x00660F01);
  SetMode(0, 0x11, 0, 0x06);
  AddDisk(kExcavatorSata.Sata(0), 0, 0, {.model = "VM", .sectors = 131072});      // 64 MiB
  // 1953124 * 512 = 999999488 bytes. Divided by 1048576 this is 953.67, and the expected 953.6
  // shows that the last digit is cut off, not rounded. One more sector makes exactly 1000000000
  // bytes and changes the unit, so gigabytes are decimal while megabytes are binary.
  AddDisk(kExcavatorSata.Sata(2), 2, 0, {.model = "SHORT", .sectors = 1953124});  // a sector short of a gigabyte
  AddDisk(kExcavatorSata.Sata(3), 3, 0, {.model = "ONE", .sectors = 1953125});    // a gigabyte
  AddDisk(kExcavatorSata.Sata(1), 1, 0, {.model = "MEBIBYTE", .sectors = 2048});
  EXPECT_EQ(Ports(), (std::vector<std::u16string>{
                         Port(u"SATA6G_1: ", u"VM (64.0MB)"),
                         Port(u"SATA6G_2: ", u"N/A"),
                         Port(u"SATA6G_3: ", u"SHORT (953.6MB)"),
                         Port(u"SATA6G_4: ", u"ONE (1.0GB)"),
                         Port(u"M.2: ", u"MEBIBYTE (1.0MB)"),
                     }));
}

TEST_F(StoragePorts, InIdeModeTheDeviceCountsToo) {
  SetProcessor(0x00660F01);
  SetMode(0, 0x11, 0, 0x01);
  AddDisk(kExcavatorSata.Sata(0), 0, 1, {"ZERO ONE"});
  AddDisk(kExcavatorSata.Sata(1), 1, 0, {"ONE ZERO"});
  // The path says port 2 but the disk reports channel 1, device 1, and lands on SATA6G_4. In IDE
  // mode the reported pair decides, not the port in the path.
  AddDisk(kExcavatorSata.Sata(2), 1, 1, {"ONE ONE"});
  EXPECT_EQ(Ports(), (std::vector<std::u16string>{
                         Port(u"SATA6G_1: ", u"N/A"),
                         Port(u"SATA6G_2: ", u"ONE ZERO (500.1GB)"),
                         Port(u"SATA6G_3: ", u"ZERO ONE (500.1GB)"),
                         Port(u"SATA6G_4: ", u"ONE ONE (500.1GB)"),
                         Port(u"M.2: ", u"N/A"),
                     }));
}

TEST_F(StoragePorts, OnZenTheFourthProcessorChannelIsTheM2Slot) {
  SetProcessor(0x00800F11);
  // The SATA controller sits behind bridge 8.1, so its mode is found on the bus number that the
  // bridge gives, here 3.
  SetSecondaryBus(8, 1, 3);
  SetMode(3, 0, 2, 0x06);
  const DevicePath sata = DevicePath().Pci(8, 1).Pci(0, 2);
  AddDisk(sata.Sata(3), 3, 0, {"NVME LIKE"});
  AddDisk(sata.Sata(1), 1, 0, {"SECOND"});
  const std::vector<std::u16string> ports = Ports();
  EXPECT_EQ(ports[4], Port(u"M.2: ", u"NVME LIKE (500.1GB)"));
  EXPECT_EQ(ports[1], Port(u"SATA6G_2: ", u"SECOND (500.1GB)"));
}

// The port map takes chipset channel 1 to SATA6G_2 and channel 4 to SATA6G_3. Channel 9 is not in
// the map, so that disk is shown nowhere.
TEST_F(StoragePorts, DisksBehindTheChipsetFollowItsPortMap) {
  SetProcessor(0x00810F10);  // chipset bridge 1.2, the index 6
  AddChipset(6);
  SetSecondaryBus(1, 2, 5);
  SetMode(5, 0, 1, 0x06);
  const DevicePath chipsetSata = DevicePath().Pci(1, 2).Pci(0, 1);
  controllers.emplace_back(chipsetSata, 5, 0, 1, 0x43B71022, 0x0106);
  // This function and the next sit behind the same bridge as the chipset's controller but are
  // cards of their own. Their disks report channel 0 and must not appear on a board connector.
  controllers.emplace_back(DevicePath().Pci(1, 2).Pci(0, 0), 5, 0, 0, 0x29228086, 0x0106);
  controllers.emplace_back(DevicePath().Pci(1, 2).Pci(0, 3), 5, 0, 3, 0x09531022, 0x0108);
  AddDisk(chipsetSata.Sata(1), 1, 0, {"ON TWO"});
  AddDisk(chipsetSata.Sata(4), 4, 0, {"ON THREE"});
  AddDisk(chipsetSata.Sata(9), 9, 0, {"BEYOND THE MAP"});
  AddDisk(DevicePath().Pci(1, 2).Pci(0, 0).Sata(0), 0, 0, {"ADD-IN AHCI"});
  AddDisk(DevicePath().Pci(1, 2).Pci(0, 3), 0, 0, {"ADD-IN NVME"});
  EXPECT_EQ(Ports(), (std::vector<std::u16string>{
                         Port(u"SATA6G_1: ", u"N/A"),
                         Port(u"SATA6G_2: ", u"ON TWO (500.1GB)"),
                         Port(u"SATA6G_3: ", u"ON THREE (500.1GB)"),
                         Port(u"SATA6G_4: ", u"N/A"),
                         Port(u"M.2: ", u"N/A"),
                     }));
}

TEST_F(StoragePorts, AnUnknownChipsetEndsTheScan) {
  // Two bridge indexes that are not accepted with a known chipset identifier, then the accepted
  // index 6 with another identifier. Either one is enough to make the chipset unknown.
  for (const auto& [index, id] : {std::pair{uint8_t(9), 0x43B01022u}, {0xFF, 0x43B01022u}, {6, 0x43B41022u}}) {
    SetProcessor(0x00810F10);
    AddChipset(index, id);
    SetSecondaryBus(1, 2, 5);
    SetMode(5, 0, 1, 0x06);
    SetMode(0, 8, 2, 0x06);
    SetSecondaryBus(8, 2, 2);
    SetMode(2, 0, 0, 0x06);
    // Removes the disks of the previous row; otherwise its BEFORE disk could fill the first port
    // in this one.
    disks.clear();
    AddDisk(DevicePath().Pci(8, 2).Pci(0, 0).Sata(0), 0, 0, {"BEFORE"});
    AddDisk(DevicePath().Pci(1, 2).Pci(0, 1).Sata(0), 0, 0, {"CHIPSET"});
    // On the same controller as BEFORE, so its own wiring is known. It stays out just because the
    // chipset disk ahead of it ended the scan, while what was found earlier is kept.
    AddDisk(DevicePath().Pci(8, 2).Pci(0, 0).Sata(2), 2, 0, {"AFTER"});
    const std::vector<std::u16string> ports = Ports();
    EXPECT_EQ(ports[0], Port(u"SATA6G_1: ", u"BEFORE (500.1GB)")) << int(index);
    EXPECT_EQ(ports[2], Port(u"SATA6G_3: ", u"N/A")) << int(index);
  }
}

}  // namespace
