// The board's handlers around boot attempts, with its partner drivers as logs.
#include "board/hooks/boot_hooks.h"

#include "base/signal_guids.h"
#include "board/hooks/board_hooks.h"
#include "board/info/platform_kind.h"
#include "board/info/vendor_variables.h"
#include "engine/boot/boot_options.h"
#include "platform/partners/board_registers.h"
#include "platform/partners/boot_partners.h"
#include "platform/partners/legacy_bios.h"
#include "platform/partners/legacy_region.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/uefi/drive.h"
#include "tests/host/uefi/hardware.h"
#include "tests/host/uefi/images.h"

namespace {

constexpr EFI_GUID kAcpi20 = "8868E871-E4F1-11D3-BC22-0080C73C8881"_guid;
constexpr EFI_GUID kAcpi10 = "EB9D2D30-2D88-11D3-9A16-0090273FC14D"_guid;
constexpr EFI_GUID kSmbios = "EB9D2D31-2D88-11D3-9A16-0090273FC14D"_guid;
// The fake copier reports this address for each recorded copy. It lies in the range from 0xF0000
// that the fixed MTRR 0x26E covers, which the wipe test relies on.
constexpr EFI_PHYSICAL_ADDRESS kCopyAddress = 0xF0100;

// The logs are global and outlive a test, so the fixture's constructor empties them. Without that
// a test would also see the calls of the one before.
std::vector<std::string> gCalls;

// Only the source pointer is kept, not the bytes, so what it points to must still exist when a
// test looks at it. The flag tells whether the caller asked where the copy went.
struct Copy {
  const void* source;
  UINTN length;
  bool recorded;
};
std::vector<Copy> gCopies;

EFIAPI void Count(EFI_EVENT, void* count) { ++*static_cast<int*>(count); }

class BootHooksTest : public FirmwareTest {
 protected:
  // The copier is made ready here but not installed, so that a test can first check what happens
  // without one.
  BootHooksTest() {
    gCalls.clear();
    gCopies.clear();
    host::Implement(copier_.Copy, [](const void* source, UINTN alignment, UINTN length, LegacyCopyRecord* record) {
      EXPECT_EQ(alignment, 16u);
      gCopies.push_back({source, length, record != nullptr});
      // The address and length given here are what the later wipe is measured against.
      if (record) *record = {kCopyAddress, length};
      return EFI_SUCCESS;
    });
  }

  LegacyRegionCopier copier_{};
};

TEST_F(BootHooksTest, PartnersHearOfKeyPollsSetupEntryAndEachImageStart) {
  NotifyPlatformProtocolC7D5();  // none of them there: nothing happens
  NotifyPlatformProtocol473A();
  NotifyBootProtocolA333Start();
  NotifyBootProtocolA333Return();

  PostKeyPollPartner keys{};
  // The partner must be handed its own interface as the first argument, as UEFI protocols expect.
  host::Implement(keys.KeysPolled, [&](PostKeyPollPartner* self, BOOLEAN inSetup) {
    EXPECT_EQ(self, &keys);
    gCalls.push_back(inSetup ? "polled in setup" : "polled");
  });
  VendorBootManagerPartner manager{};
  host::Implement(manager.SetupEntered, [] { gCalls.push_back("setup"); });
  BootPartner boot{};
  host::Implement(boot.ImageStarting, [] { gCalls.push_back("starting"); });
  host::Implement(boot.ImageReturned, [] { gCalls.push_back("returned"); });
  host::Install(&keys);
  host::Install(&manager);
  host::Install(&boot);

  NotifyPlatformProtocolC7D5();
  NotifyPlatformProtocol473A();
  NotifyBootProtocolA333Start();
  NotifyBootProtocolA333Return();
  // The four calls made before the partners were installed left nothing in the log, and each later
  // call reached one partner function.
  EXPECT_THAT(gCalls, testing::ElementsAre("polled", "setup", "starting", "returned"));
}

TEST_F(BootHooksTest, TablesAreCopiedForLegacyCodeAndTheRsdpCopyIsWipedBeforeALegacyBoot) {
  uint8_t rsdp[36] = {'R', 'S', 'D', ' ', 'P', 'T', 'R', ' '};
  uint8_t smbios[31] = {'_', 'S', 'M', '_'};
  CopyTablesToLegacyRegion();  // no copier
  host::Install(&copier_);
  CopyTablesToLegacyRegion();  // no RSDP
  EXPECT_TRUE(gCopies.empty());

  // Only the ACPI 1.0 table is there at first, so the copy has the 20 bytes of that version
  // although the array holds 36.
  ASSERT_EQ(gBS->InstallConfigurationTable(&kAcpi10, rsdp), EFI_SUCCESS);
  CopyTablesToLegacyRegion();
  ASSERT_EQ(gCopies.size(), 2u);
  EXPECT_EQ(gCopies[0].source, rsdp);
  EXPECT_EQ(gCopies[0].length, 20u);  // no more than a version 1 RSDP has
  // The length of 5 is given on both sides because the text contains a null, at which a plain
  // string would end.
  EXPECT_EQ(std::string_view(static_cast<const char*>(gCopies[1].source), 5), std::string_view("IFE$\0", 5));
  EXPECT_FALSE(gCopies[1].recorded);

  gCopies.clear();
  // Both ACPI tables now point to the same bytes, so only the copied length of 36 shows that the
  // 2.0 table is preferred.
  ASSERT_EQ(gBS->InstallConfigurationTable(&kAcpi20, rsdp), EFI_SUCCESS);
  ASSERT_EQ(gBS->InstallConfigurationTable(&kSmbios, smbios), EFI_SUCCESS);
  CopyTablesToLegacyRegion();
  ASSERT_EQ(gCopies.size(), 3u);
  EXPECT_EQ(gCopies[0].length, 36u);
  EXPECT_TRUE(gCopies[0].recorded);
  EXPECT_EQ(gCopies[2].source, smbios);
  // The length byte inside this entry, at offset 5, is zero, so the 31 cannot have been read from
  // it.
  EXPECT_EQ(gCopies[2].length, 31u);

  // The copy lies in the BIOS area, which the fixed MTRRs open for the wipe.
  host::HardwareState& hardware = host::Hardware();
  // The filled range has one extra byte at each end, so a wipe that starts too early or runs too
  // far is noticed.
  for (EFI_PHYSICAL_ADDRESS address = kCopyAddress - 1; address <= kCopyAddress + 36; ++address)
    hardware.physical[address] = 0xAA;
  // Each register gets a known value, the MTRRs their own numbers, so one that is not put back, or
  // gets the value of another, shows up after the wipe.
  hardware.msrs[0xC0010010] = 0x1000;
  for (uint32_t mtrr = 0x26C; mtrr <= 0x26F; ++mtrr) hardware.msrs[mtrr] = mtrr;
  SetupVariable setup{};
  // The disabled case has to come first: once the copy has been wiped, there would be nothing left
  // to prove that it was spared.
  setup.csm = kCsmDisabled;
  host::StoreValue(u"Setup", kSetupVariableGuid, setup);
  ClearLegacyTableCopies();
  EXPECT_EQ(hardware.physical[kCopyAddress], 0xAA);

  setup.csm = kCsmEnabled;
  host::StoreValue(u"Setup", kSetupVariableGuid, setup);
  ClearLegacyTableCopies();
  for (EFI_PHYSICAL_ADDRESS address = kCopyAddress; address < kCopyAddress + 36; ++address)
    EXPECT_EQ(hardware.physical[address], 0) << address;
  EXPECT_EQ(hardware.physical[kCopyAddress - 1], 0xAA);
  EXPECT_EQ(hardware.physical[kCopyAddress + 36], 0xAA);
  EXPECT_EQ(hardware.msrs[0xC0010010], 0x1000u);
  for (uint32_t mtrr = 0x26C; mtrr <= 0x26F; ++mtrr) EXPECT_EQ(hardware.msrs[mtrr], mtrr);
}

// The flag stops both halves: no table is copied, and the wipe does nothing even with the CSM
// enabled. The empty register map shows that the MTRRs were not opened either.
TEST_F(BootHooksTest, TheExitFlagKeepsTheTablesWhereTheyAre) {
  uint8_t rsdp[36] = {};
  ASSERT_EQ(gBS->InstallConfigurationTable(&kAcpi20, rsdp), EFI_SUCCESS);
  host::Install(&copier_);
  host::StoreValue<uint8_t>(kLegacyCopyExitFlag, LegacyRegionCopier::kGuid, 1);
  CopyTablesToLegacyRegion();
  EXPECT_TRUE(gCopies.empty());
  SetupVariable setup{};
  setup.csm = kCsmEnabled;
  host::StoreValue(u"Setup", kSetupVariableGuid, setup);
  host::Hardware().physical[kCopyAddress] = 0xAA;
  ClearLegacyTableCopies();
  EXPECT_EQ(host::Hardware().physical[kCopyAddress], 0xAA);
  EXPECT_TRUE(host::Hardware().msrs.empty());
}

// Each boot fails, so the retry goes through all it may try. Option 1 has three devices, and the
// first has had its attempt, which leaves two boots. Option 2 has no other device, option 3 is no
// BBS path and option 9 does not exist, so these give none.
TEST_F(BootHooksTest, AFailedLegacyBootTriesTheOtherDevicesOfItsGroup) {
  static int boots;
  boots = 0;
  EFI_LEGACY_BIOS_PROTOCOL legacy{};
  host::Implement(legacy.GetBbsInfo, [](auto*, uint16_t*, HDD_INFO**, uint16_t*, BBS_TABLE**) { return EFI_SUCCESS; });
  host::Implement(legacy.LegacyBoot, [](auto*, const DevicePath* path, uint32_t, void*) {
    EXPECT_TRUE(path->Is(BBS_DEVICE_PATH, BBS_BBS_DP));
    ++boots;
    return EFI_DEVICE_ERROR;
  });
  // The node's data is a device type and a status of two bytes each, then an empty description of
  // one null character.
  const host::DevicePath bbs = host::DevicePath().Node(BBS_DEVICE_PATH, BBS_BBS_DP, host::Bytes(4 + 1, 0));
  const host::DevicePath file = host::DevicePath().Pci(2).Sata(0).Partition(1);
  for (const auto& [number, path, devices] : {std::tuple{1, bbs, 3}, {2, bbs, 1}, {3, file, 3}}) {
    BootOptionRecord option;
    option.number = number;
    ASSERT_TRUE(option.filePathList.AppendAll(path.bytes()));
    ASSERT_TRUE(option.devices.Resize(devices));
    ASSERT_TRUE(BootOptionList->Append(std::move(option)));
  }
  host::StoreValue<uint16_t>(u"BootCurrent", kGlobalVariableGuid, 1);
  RetryLegacyBoot();  // no legacy BIOS
  host::Install(&legacy);
  const std::pair<uint16_t, int> cases[] = {{1, 2}, {2, 0}, {3, 0}, {9, 0}};
  for (const auto& [current, expected] : cases) {
    boots = 0;
    host::StoreValue<uint16_t>(u"BootCurrent", kGlobalVariableGuid, current);
    RetryLegacyBoot();
    EXPECT_EQ(boots, expected) << current;
  }
}

TEST_F(BootHooksTest, TheVendorBootManagerStartsFromEveryFixedDiskThatHasIt) {
  static VendorBootManagerRecord given;
  static bool wanted;
  VendorBootManagerPartner manager{};
  host::Implement(manager.WantsVendorBootManager, [] { return BOOLEAN{wanted}; });
  host::Implement(manager.GetVendorBootManager, [](VendorBootManagerRecord* record) { *record = given; });
  host::Install(&manager);
  host::Drive first(host::DevicePath().Pci(2).Sata(0).Partition(1));
  host::Drive removable;  // on USB
  host::Drive without(host::DevicePath().Pci(2).Sata(1).Partition(1));
  host::Drive broken(host::DevicePath().Pci(2).Sata(2).Partition(1));
  host::Drive second(host::DevicePath().Pci(2).Sata(3).Partition(1));
  const std::u16string path = u"\\EFI\\Kova\\Boot\\bootmgfw.efi";
  for (const auto& [drive, name] : {std::pair{&first, "first"}, {&removable, "removable"}, {&second, "second"}}) {
    // The image keeps its own copy of the name, because it runs long after this loop variable has
    // gone.
    drive->AddFile(path, host::ImageFile([name = name](EFI_HANDLE) {
                     gCalls.push_back(name);
                     return EFI_SUCCESS;
                   }));
  }
  broken.AddFile(path, {'M', 'Z'});  // does not load, so it must not start
  int signalled = 0;
  EFI_EVENT event;
  ASSERT_EQ(gBS->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, Count, &signalled, &event), EFI_SUCCESS);
  void* registration;
  ASSERT_EQ(gBS->RegisterProtocolNotify(&kBeforeBootSignal, event, &registration), EFI_SUCCESS);

  const std::u16string kova = u"Kova";
  std::copy(kova.begin(), kova.end(), given.directory);
  // Neither round may even try to load an image: in the first the partner wants it but the mode is
  // 0, in the second the mode is 1 and the partner does not want it.
  for (const auto& [mode, wants] : {std::pair{0, true}, {1, false}}) {
    given.mode = mode;
    wanted = wants;
    LaunchVendorBootManager();
    EXPECT_TRUE(gCalls.empty());
    EXPECT_TRUE(host::ImageLoadAttempts().empty());
  }
  given.mode = kVendorBootManagerInUse;
  wanted = true;
  LaunchVendorBootManager();
  EXPECT_THAT(gCalls, testing::ElementsAre("first", "second"));
  // The signal comes once for each image that starts. The broken file is tried but gives no
  // signal.
  EXPECT_EQ(signalled, 2);
  // The three attempts are the first, the broken and the second drive. The USB drive and the one
  // without the file are passed over before any load.
  EXPECT_EQ(host::ImageLoadAttempts().size(), 3u);
}

TEST_F(BootHooksTest, ThePlatformKindIsZeroWithoutTheBoardRegisters) {
  // Both start at 9, so the zeros after the failed read prove that it writes its outputs. Either
  // pointer may also be null, as the later calls show.
  uint8_t kind = 9, flag = 9;
  EXPECT_EQ(ReadPlatformKind(&kind, &flag), EFI_NOT_FOUND);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(flag, 0);
  BoardRegisterProtocol registers{};
  host::Implement(registers.ReadRegister, [](BoardRegisterProtocol*, uint16_t number, uint8_t* value) {
    *value = number == BoardRegisterProtocol::kPlatformRegister ? 0x93 : 0;
    return EFI_SUCCESS;
  });
  host::Install(&registers);
  EXPECT_EQ(ReadPlatformKind(&kind, nullptr), EFI_SUCCESS);
  EXPECT_EQ(ReadPlatformKind(nullptr, &flag), EFI_SUCCESS);
  // The register's 0x93 is 1001 0011 in binary. The kind comes from its low bits, and the flag is
  // reduced to 1.
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(flag, 1);
}

}  // namespace
