// What the board keeps in step around saves, defaults and resets.
#include <map>

#include "forms/variables/variable_cache.h"
#include "lib/variables.h"
#include "platform/partners/ata_devices.h"
#include "platform/partners/factory_defaults.h"
#include "platform/partners/tpm_config.h"
#include "tests/host/board/board_test.h"
#include "tests/host/uefi/hardware.h"

namespace {

constexpr EFI_GUID kUpdateCountGuid = "81C76078-BFDE-4368-9790-570914C01A65"_guid;
constexpr EFI_GUID kPcrBitmapGuid = "70FFF0FF-A543-45B9-8BE3-1BDB90412080"_guid;
// Offsets into the "Setup" variable, since the tests read and write it by the byte, both in the
// store and in the cache.
constexpr size_t kCsm = offsetof(SetupVariable, csm);
constexpr size_t kCsmChoice = offsetof(SetupVariable, csmChoice);
constexpr size_t kCsmOptions = offsetof(SetupVariable, csmOptions);

using SaveHandlersTest = BoardTest;

TEST_F(SaveHandlersTest, EverySaveCountsOnce) {
  host::StoreValue<uint32_t>(u"SetUpdateCountVar", kUpdateCountGuid, 41);
  EnterSetup();
  // Three saves take the count from 41 to 44, one for each save however many variables it writes.
  for (int save = 0; save < 3; ++save) EXPECT_TRUE(SaveAllVariables());
  EXPECT_EQ(host::StoredValue<uint32_t>(u"SetUpdateCountVar", kUpdateCountGuid), 44u);
  // 7 is non-volatile (1), boot service access (2) and runtime access (4) together.
  EXPECT_EQ(host::StoredAttributes(u"SetUpdateCountVar", kUpdateCountGuid), 7u);
  // Without the variable the count starts from zero, so the next increment stores 1.
  host::StoreVariable(u"SetUpdateCountVar", kUpdateCountGuid, {});
  IncrementUpdateCounter();
  EXPECT_EQ(host::StoredValue<uint32_t>(u"SetUpdateCountVar", kUpdateCountGuid), 1u);
}

// One row gives the state at setup entry and what the first save must leave. With a choice of 0
// the board decides: secure boot turns the CSM off unless it is forced, and the board's options
// replace the user's. Any other choice is taken as it stands, even against the force flag or
// secure boot, and the options stay. The default boot orders go just in the rows where the CSM
// changes from disabled to enabled.
struct CsmCase {
  uint8_t csmAtEntry, choice, secureBoot;
  bool forced;
  uint8_t csmSaved;
  bool boardOptions;     // bytes 429 to 433 replaced
  bool defaultsRebuilt;  // the default boot orders deleted
};

TEST_F(SaveHandlersTest, TheSaveAfterEachEntryDecidesTheCsm) {
  const CsmCase cases[] = {
      {kCsmEnabled, 0, 1, false, kCsmDisabled, true, false},
      {kCsmEnabled, 0, 1, true, kCsmEnabled, true, false},
      {kCsmEnabled, 0, 0, false, kCsmEnabled, true, false},
      {kCsmDisabled, 0, 0, false, kCsmEnabled, true, true},
      {kCsmDisabled, kCsmDisabled, 0, true, kCsmDisabled, false, false},
      {kCsmDisabled, kCsmEnabled, 1, false, kCsmEnabled, false, true},
  };
  for (const CsmCase& test : cases) {
    Boot([&] {
      SCOPED_TRACE(testing::Message() << int{test.csmAtEntry} << int{test.choice} << int{test.secureBoot});
      ASSERT_EQ(vboard::CreateFactoryVariables(), EFI_SUCCESS);
      InstallBoardForms();
      StoreSetupByte(kCsm, test.csmAtEntry);
      StoreSetupByte(kCsmChoice, test.choice);
      // The board's own options begin with 0, so a 9 here tells kept options from replaced ones.
      StoreSetupByte(kCsmOptions, 9);
      const host::Bytes before = StoredSetup();
      // Taken after the bytes above are stored, so the copy holds the 9 and the four bytes that
      // follow it.
      const host::Bytes userOptions(before.begin() + kCsmOptions, before.begin() + kCsmOptions + 5);
      host::StoreValue<uint8_t>(u"SecureBootSetup", kSecureBootVariablesGuid, test.secureBoot);
      if (test.forced) host::StoreValue<uint8_t>(u"ForceCsmEnable", kSetupVariableGuid, 1);
      host::StoreValue<uint8_t>(u"VgaNotFoundFlag", kSetupVariableGuid, 1);
      // The content of the two orders does not matter. They are stored so that their absence after
      // the save means they were deleted.
      host::StoreValue<uint16_t>(u"DefaultBootOrder", kDefaultBootOrderGuid, 1);
      host::StoreValue<uint16_t>(u"DefaultLegacyDevOrder", kDefaultLegacyDevOrderGuid, 1);
      EnterSetup();
      RegisterCsmSaveHandler();
      InstallVendorSetupInterface();
      // The flag is already gone before the first save, so clearing it belongs to entering and
      // registering, not to the save handler.
      EXPECT_FALSE(host::StoredVariable(u"VgaNotFoundFlag", kSetupVariableGuid));

      EXPECT_TRUE(SaveAllVariables());
      const host::Bytes setup = StoredSetup();
      EXPECT_EQ(setup[kCsm], test.csmSaved);
      const host::Bytes options(setup.begin() + kCsmOptions, setup.begin() + kCsmOptions + 5);
      EXPECT_EQ(options, (test.boardOptions ? host::Bytes{0, 5, 5, 2, 5} : userOptions));
      EXPECT_EQ(!host::StoredVariable(u"DefaultBootOrder", kDefaultBootOrderGuid), test.defaultsRebuilt);
      EXPECT_EQ(!host::StoredVariable(u"DefaultLegacyDevOrder", kDefaultLegacyDevOrderGuid), test.defaultsRebuilt);

      // Served once: a second save of the same entry keeps what the user set.
      const uint8_t user = 7;
      EXPECT_EQ(SetVariableValue(VARIDX_SETUP, kCsm, 1, &user), EFI_SUCCESS);
      EXPECT_TRUE(SaveAllVariables());
      // A handler that ran again would put its own decision in place of the 7.
      EXPECT_EQ(StoredSetup()[kCsm], user);
    });
  }
}

// The first half registers the handler without the vendor setup interface, so the save must leave
// the CSM byte as the user set it.
TEST_F(SaveHandlersTest, WithoutTheDoorTheSaveKeepsTheCsm) {
  EnterSetup();
  RegisterCsmSaveHandler();
  const uint8_t csm = 9;
  EXPECT_EQ(SetVariableValue(VARIDX_SETUP, kCsm, 1, &csm), EFI_SUCCESS);
  EXPECT_TRUE(SaveAllVariables());
  EXPECT_EQ(StoredSetup()[kCsm], csm);

  // Nor is a "Setup" that another driver cut short, which is not written beyond its end.
  RegisterCsmSaveHandler();
  // The interface is present from here on, so just the shortened variable can stop the handler.
  InstallVendorSetupInterface();
  VarCacheEntry& cached = *VariableCache->Entry(VARIDX_SETUP);
  // The cut falls at the options. The CSM byte lies before it and can still be read, yet it must
  // keep its 9: the handler leaves the whole variable alone instead of changing the part that
  // fits.
  ASSERT_TRUE(cached.Resize(kCsmOptions));
  EXPECT_TRUE(SaveAllVariables());
  uint8_t cachedCsm = 0;
  EXPECT_EQ(GetVariableValue(VARIDX_SETUP, kCsm, 1, &cachedCsm), EFI_SUCCESS);
  EXPECT_EQ(cachedCsm, csm);
}

TEST_F(SaveHandlersTest, DefaultsTakeTheTpmStateOfThePlatform) {
  EnterSetup();
  TpmConfigRecord tpm{};
  // Each setting holds 100 plus its index, so an expected value names its source: byte 20 expects
  // 119, which is settings[19], and byte 17 expects 103, which is settings[3].
  for (uint8_t index = 0; index < sizeof(tpm.settings); ++index) tpm.settings[index] = 100 + index;
  tpm.hashAlgorithms = 0x1A;  // banks 1, 3 and 4
  host::Install(&tpm);
  host::StoreValue<uint8_t>(u"PCRBitmap", kPcrBitmapGuid, 0x15);
  const uint8_t firmwareTpm = 1;
  EXPECT_EQ(SetVariableValue(VARIDX_SETUP, offsetof(SetupVariable, firmwareTpm), 1, &firmwareTpm), EFI_SUCCESS);
  // 0xFF at this address reads as no discrete TPM. Together with the firmware TPM setting it makes
  // byte 18 come out as 1.
  host::Hardware().physical[0xFED40000] = 0xFF;

  LoadDefaultValues(*StdDefaultsCache, nullptr);  // without the door, the defaults stay
  // 29 bytes from offset 9 cover bytes 9 to 37, which is why the checks below subtract 9 from each
  // offset.
  uint8_t mirrored[29] = {};
  EXPECT_EQ(GetVariableValue(VARIDX_SETUP, 9, sizeof(mirrored), mirrored), EFI_SUCCESS);
  EXPECT_THAT(mirrored, testing::Each(0));

  InstallVendorSetupInterface();
  LoadDefaultValues(*StdDefaultsCache, nullptr);
  EXPECT_EQ(GetVariableValue(VARIDX_SETUP, 9, sizeof(mirrored), mirrored), EFI_SUCCESS);
  // Bytes 28 to 32 hold the bits of the stored PCR bitmap 0x15, each left in its place: 1, 0, 4,
  // 0, 0x10. Bytes 33 to 36 do the same for the low four bits of hashAlgorithms 0x1A: 0, 2, 0, 8.
  // Byte 37 is a plain 1.
  const std::map<size_t, uint8_t> expected = {
      {20, 119}, {17, 103}, {9, 104}, {16, 108}, {10, 109}, {11, 110}, {12, 111},  {14, 112}, {15, 113},
      {19, 114}, {18, 1},   {28, 1},  {29, 0},   {30, 4},   {31, 0},   {32, 0x10}, {25, 123}, {33, 0},
      {34, 2},   {35, 0},   {36, 8},  {37, 1},   {13, 0},   {21, 0},   {26, 0},
  };
  for (const auto& [offset, value] : expected) EXPECT_EQ(mirrored[offset - 9], value) << "byte " << offset;

  host::Hardware().physical[0xFED40000] = 0x81;  // a discrete TPM answers
  LoadDefaultValues(*StdDefaultsCache, nullptr);
  EXPECT_EQ(GetVariableValue(VARIDX_SETUP, 9, sizeof(mirrored), mirrored), EFI_SUCCESS);
  // The same byte was 1 while nothing answered, so the defaults look at the hardware again on each
  // load.
  EXPECT_EQ(mirrored[18 - 9], 0);
}

TEST_F(SaveHandlersTest, BeforeAResetTheBoardFlagIsClearedAndOnlyUnlockedSecuredDrivesLoseSettingsPreservation) {
  host::Hardware().ports[0x73] = 0xFF;
  ClearCmosFlagBeforeReset();
  // The index goes to port 0x72 before the data goes to 0x73. The value read was 0xFF and comes
  // back as 0xFD, so bit 1 is cleared and the other bits are kept.
  EXPECT_EQ(host::Hardware().portWrites, (std::vector<host::PortWrite>{{0x72, 0x84}, {0x73, 0xFD}}));

  // Words 76, 78 and 128 of the ATA identify data. In the security word bit 1 means enabled and
  // bit 2 locked. In the features word bit 6 stands for settings preservation. The last row sets
  // further bits, which must not matter.
  struct Drive {
    uint16_t sataCapabilities, sataFeatures, security;
  };
  const Drive drives[] = {
      {0x0106, 0x0040, 0x0003},  // security enabled, unlocked: served
      {0x0106, 0x0040, 0x0007},  // locked
      {0x0106, 0x0040, 0x0001},  // no security
      {0xFFFF, 0x0040, 0x0003},  // no SATA capabilities
      {0x0106, 0x0000, 0x0003},  // no settings preservation
      {0x0106, 0x0048, 0x0023},  // served
  };
  std::vector<AtaDeviceRecord> records(std::size(drives));
  // The vector has its full size before the records are linked, so the next pointers stay valid.
  // The last record ends the list with null.
  for (size_t index = 0; index < records.size(); ++index) {
    WriteAt<uint16_t>(records[index].identify, 76 * 2, drives[index].sataCapabilities);
    WriteAt<uint16_t>(records[index].identify, 78 * 2, drives[index].sataFeatures);
    WriteAt<uint16_t>(records[index].identify, 128 * 2, drives[index].security);
    records[index].next = index + 1 < records.size() ? &records[index + 1] : nullptr;
  }
  // Static, because the lambda below captures nothing and so cannot reach the test's locals.
  static std::vector<std::pair<size_t, AtaCommandBlock>> sent;
  static AtaDeviceRecord* first;
  first = records.data();
  AtaDeviceListProtocol ata{};
  ata.devices = records.data();
  host::Implement(ata.RunNonDataCommand, [](AtaDeviceRecord* device, const AtaCommandBlock* command) {
    sent.emplace_back(device - first, *command);
    return EFI_DEVICE_ERROR;  // not retried, and the next drive is still served
  });
  host::Install(&ata);
  DisableSataSettingsPreservation();
  // Two commands for the two drives that qualify: the error returned for drive 0 neither repeats
  // its command nor ends the walk before drive 5.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].first, 0u);
  EXPECT_EQ(sent[1].first, 5u);
  // SET FEATURES (0xEF) with subcommand 0x90, which disables a SATA feature, and feature number 6,
  // software settings preservation. The whole block is compared, so the remaining fields must be
  // zero.
  AtaCommandBlock expected{};
  expected.features = 0x90;
  expected.sectorCount = 6;
  expected.command = 0xEF;
  EXPECT_TRUE(SameBytes(BytesOf(sent[0].second), BytesOf(expected)));
}

}  // namespace
