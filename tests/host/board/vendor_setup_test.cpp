// The door through which the board maker's other drivers reach setup.
#include "platform/partners/vendor_setup.h"

#include "forms/records/form_tables.h"
#include "forms/variables/leaving_setup.h"
#include "forms/variables/variable_cache.h"
#include "lib/services.h"
#include "lib/variables.h"
#include "platform/protocol.h"
#include "tests/host/board/board_test.h"

namespace {

// Calls the vendor protocol as another driver would and checks the effects on the variable cache,
// the store and the reset flag. Door installs the interface anew at each call before locating it,
// so a test of the state before installation must look first. GetVariableValue shows what the
// cache holds and StoredSetup what the store holds, which tells a change in memory from a saved
// one.
class VendorSetupTest : public BoardTest {
 protected:
  static VendorSetupProtocol& Door() {
    InstallVendorSetupInterface();
    auto* door = LocateProtocol<VendorSetupProtocol>();
    if (!door) host::Fail("no vendor setup protocol");
    return *door;
  }
};

TEST_F(VendorSetupTest, IsFoundOnlyOnceInstalledAndAnnouncedAtEveryEntry) {
  EXPECT_EQ(FindVendorSetup(), nullptr);
  uint8_t announced = 0;
  EFI_EVENT event;
  ASSERT_EQ(gBS->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, SetFlagNotify, &announced, &event), EFI_SUCCESS);
  void* registration;
  // Registered before the first Door(), because the event is signalled only by installations that
  // come later. The announcement has a GUID of its own, apart from the protocol's.
  ASSERT_EQ(gBS->RegisterProtocolNotify(&VendorSetupProtocol::kInstalledGuid, event, &registration), EFI_SUCCESS);
  Door();
  EXPECT_EQ(announced, 1);
  announced = 0;
  Door();
  EXPECT_EQ(announced, 1);
  // Two installations so far, yet the protocol sits on one handle, the image's own.
  EXPECT_EQ(host::HandlesOf(VendorSetupProtocol::kGuid), std::vector{gImageHandle});
  EXPECT_EQ(Door().Reserved(), 0u);
}

TEST_F(VendorSetupTest, NamesAVariableExactlyAndHandsOutTheLiveCache) {
  EnterSetup();
  VendorSetupProtocol& door = Door();
  void* buffer = nullptr;
  uint64_t size = 0;
  // Three near misses: another case, another GUID, and a name one letter short. The buffer pointer
  // stays null after them.
  EXPECT_EQ(door.GetVariableByName(u"setup", &kSetupVariableGuid, &buffer, &size), EFI_NOT_FOUND);
  EXPECT_EQ(door.GetVariableByName(u"Setup", &kGlobalVariableGuid, &buffer, &size), EFI_NOT_FOUND);
  EXPECT_EQ(door.GetVariableByName(u"Setu", &kSetupVariableGuid, &buffer, &size), EFI_NOT_FOUND);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(door.GetVariableByName(nullptr, &kSetupVariableGuid, &buffer, &size), EFI_INVALID_PARAMETER);
  EXPECT_EQ(door.GetVariableByName(u"Setup", nullptr, &buffer, &size), EFI_INVALID_PARAMETER);
  EXPECT_EQ(door.GetVariableByIndex(VARIDX_SETUP, nullptr), nullptr);
  ASSERT_EQ(door.GetVariableByName(u"Setup", &kSetupVariableGuid, &buffer, &size), EFI_SUCCESS);
  ASSERT_EQ(size, sizeof(SetupVariable));

  VendorVariableTables tables{};
  EXPECT_EQ(door.GetVariableTables(&tables), EFI_SUCCESS);
  EXPECT_EQ(tables.variables, VariableList());
  EXPECT_EQ(tables.cache[VARIDX_SETUP].data(), buffer);

  // The buffer is the cache itself, so this byte is seen by GetVariableValue at once, while the
  // store keeps its old one until SaveAllVariables.
  static_cast<uint8_t*>(buffer)[offsetof(SetupVariable, csmOptions)] = 0x5A;
  uint8_t cached = 0;
  EXPECT_EQ(GetVariableValue(VARIDX_SETUP, offsetof(SetupVariable, csmOptions), 1, &cached), EFI_SUCCESS);
  EXPECT_EQ(cached, 0x5A);
  EXPECT_NE(StoredSetup()[offsetof(SetupVariable, csmOptions)], 0x5A);
  EXPECT_TRUE(SaveAllVariables());
  EXPECT_EQ(StoredSetup()[offsetof(SetupVariable, csmOptions)], 0x5A);
}

TEST_F(VendorSetupTest, ReadsAndWritesByIndexThroughStorage) {
  EnterSetup();
  VendorSetupProtocol& door = Door();
  uint64_t size = 1;
  // The first index past the end. Size starts at 1, so the 0 must come from the call.
  EXPECT_EQ(door.GetVariableByIndex(Variables().size(), &size), nullptr);
  EXPECT_EQ(size, 0u);
  const uint8_t data[sizeof(SetupVariable)] = {7};
  EXPECT_EQ(door.SetVariableByIndex(VARIDX_SETUP, nullptr, sizeof(data)), EFI_INVALID_PARAMETER);
  EXPECT_EQ(door.SetVariableByIndex(Variables().size(), data, sizeof(data)), EFI_INVALID_PARAMETER);

  // Unlike a write through the buffer of GetVariableByName, this reaches the store without
  // SaveAllVariables, and the cache as well: byte 0 reads back as 7 below.
  ASSERT_EQ(door.SetVariableByIndex(VARIDX_SETUP, data, sizeof(data)), EFI_SUCCESS);
  EXPECT_EQ(StoredSetup(), host::Bytes(std::begin(data), std::end(data)));
  const PoolPtr<uint8_t[]> copy{static_cast<uint8_t*>(door.GetVariableByIndex(VARIDX_SETUP, &size))};
  ASSERT_EQ(size, sizeof(data));
  EXPECT_EQ(copy[0], 7);
  copy[0] = 8;  // a copy: the cache stays
  uint8_t cached = 0;
  EXPECT_EQ(GetVariableValue(VARIDX_SETUP, 0, 1, &cached), EFI_SUCCESS);
  EXPECT_EQ(cached, 7);
}

TEST_F(VendorSetupTest, LoadsTheStandardDefaultsWithoutAsking) {
  EnterSetup();
  constexpr uint32_t kFastBoot = 4;
  const uint8_t changed = 1;
  EXPECT_EQ(SetVariableValue(VARIDX_SETUP, kFastBoot, 1, &changed), EFI_SUCCESS);
  SetSavedSinceEntry(SaveEvent::ChangesDiscarded);
  SetResetOnExit(ResetReason::ChangesDiscarded);
  Door().LoadDefaultsFromInterface();
  // Starts at 1, the changed value, so reading 0 shows that the default replaced it and that the
  // read took place.
  uint8_t fastBoot = 1;
  EXPECT_EQ(GetVariableValue(VARIDX_SETUP, kFastBoot, 1, &fastBoot), EFI_SUCCESS);
  EXPECT_EQ(fastBoot, 0);
  EXPECT_TRUE(ResetOnExit);
}

}  // namespace
