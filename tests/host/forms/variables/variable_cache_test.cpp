/*
 * Reads and writes variables through the cache that setup keeps of them and checks what reaches
 * the cache and what reaches storage. Variables are addressed by their index in the list, and
 * LoadVariableCache fills one entry for each. SetVariableValue changes the cached bytes alone,
 * except for the language, which it stores at once; WriteVariableByIndex goes to storage and the
 * cache. The list can grow after loading, so an index may lie beyond the cache.
 */
#include "forms/variables/variable_cache.h"

#include "base/state.h"
#include "engine/board_calls.h"
#include "engine/hook_table.h"
#include "forms/strings/languages.h"
#include "forms/variables/default_sets.h"
#include "tests/host/support/default_sets.h"
#include "tests/host/support/form_driver_fixture.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

int gValueChanges = 0;
void CountValueChange() { ++gValueChanges; }
constexpr HookRun kCountingHooks[] = {HookHandlers<HOOK_VALUE_CHANGED, CountValueChange>};

class Cache : public FormDriverTest {
 protected:
  static void StoreTimeout(host::Bytes bytes, uint32_t attributes = kStoredRuntimeVariable) {
    host::StoreVariable(u"Timeout", kGlobalVariableGuid, bytes, attributes);
  }

  static host::Bytes Cached(uint32_t index) {
    return {VariableCache->Bytes(index).begin(), VariableCache->Bytes(index).end()};
  }

  // The value goes in as two bytes, low byte first, so 0xBBAA becomes AA, BB.
  static EFI_STATUS Set(uint32_t index, uint32_t offset, uint16_t value) {
    return SetVariableValue(index, offset, sizeof(value), &value);
  }

  static void OfferLanguages() {
    host::StoreValue(u"PlatformLangCodes", kGlobalVariableGuid, std::string("en-US;fr-FR;chs"));
    // The list has to be built from the offered codes before the cache is loaded. It gives en-US
    // position 0, fr-FR 1 and chs 2.
    BuildSetupLanguageList();
    ASSERT_EQ(LoadVariableCache(), EFI_SUCCESS);
  }
};

TEST_F(Cache, ReadsZerosBeyondTheEndAndGrowsOnAWriteWithoutTouchingStorage) {
  StoreTimeout({1, 2, 3, 4, 5, 6, 7, 8});
  ASSERT_EQ(LoadVariableCache(), EFI_SUCCESS);

  uint8_t bytes[4] = {9, 9, 9, 9};
  // Two of the four bytes lie inside the eight stored ones, and the rest is filled with zeros
  // without an error.
  EXPECT_EQ(GetVariableValue(VARIDX_TIMEOUT, 6, 4, bytes), EFI_SUCCESS);
  EXPECT_THAT(bytes, ElementsAre(7, 8, 0, 0));
  // An end computed in 32 bits would wrap around to 3 and look as if it were inside the variable.
  EXPECT_EQ(GetVariableValue(VARIDX_TIMEOUT, UINT32_MAX, 4, bytes), EFI_SUCCESS);
  EXPECT_THAT(bytes, ElementsAre(0, 0, 0, 0));

  // Two bytes at offset 10 make the entry 12 long, and the gap at 8 and 9 is filled with zeros.
  EXPECT_EQ(Set(VARIDX_TIMEOUT, 10, 0xBBAA), EFI_SUCCESS);
  EXPECT_THAT(Cached(VARIDX_TIMEOUT), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0xAA, 0xBB));
  EXPECT_THAT(host::VariableWrites(), IsEmpty());
  EXPECT_THAT(GetCachedVariableCopy(VARIDX_TIMEOUT, 3), ElementsAre(1, 2, 3));
  EXPECT_EQ(GetCachedVariableCopy(VARIDX_TIMEOUT, 100).size(), 12u);
}

TEST_F(Cache, AnAbsentVariableReadsAsZerosAndAnErrorUntilItIsWritten) {
  ASSERT_EQ(LoadVariableCache(), EFI_SUCCESS);
  uint16_t value = 9;
  // The error tells an absent variable from one that holds zeros. The buffer is cleared all the
  // same, so a caller that ignores the status does not use old bytes.
  EXPECT_EQ(GetVariableValue(VARIDX_TIMEOUT, 0, 2, &value), EFI_INVALID_PARAMETER);
  EXPECT_EQ(value, 0);
  // The entry is created by the write: a zero for the skipped byte 0, then 5 and 6.
  EXPECT_EQ(Set(VARIDX_TIMEOUT, 1, 0x0605), EFI_SUCCESS);
  EXPECT_THAT(Cached(VARIDX_TIMEOUT), ElementsAre(0, 5, 6));

  // One that never has storage is not absent.
  value = 9;
  EXPECT_EQ(GetVariableValue(VARIDX_DELETE_BOOT_OPTION, 0, 2, &value), EFI_SUCCESS);
  EXPECT_EQ(value, 0);
}

TEST_F(Cache, OnlyASettingThatWasWrittenCountsAsAChange) {
  HookTable = kCountingHooks;
  ASSERT_EQ(LoadVariableCache(), EFI_SUCCESS);
  const uint16_t value = 1;
  // These writes work but do not count as changes of a setting. Several are neighbours of the
  // indices below that do count, such as 15 and 17 around 16, so a range that is off by one shows
  // up.
  for (const uint32_t index : {4, 9, 15, 17, 20, 22, 24, 30}) EXPECT_EQ(Set(index, 0, 1), EFI_SUCCESS);
  // The quiet call changes the value without marking setup as modified or running the hook, even
  // for a variable that would otherwise count.
  EXPECT_EQ(SetVariableValueQuiet(VARIDX_TIMEOUT, 0, 2, &value), EFI_SUCCESS);
  EXPECT_EQ(Set(Variables().size(), 0, 1), EFI_INVALID_PARAMETER);
  EXPECT_EQ(SetVariableValue(VARIDX_TIMEOUT, 0, 0, &value), EFI_INVALID_PARAMETER);
  EXPECT_EQ(SetVariableValue(VARIDX_TIMEOUT, 0, 2, nullptr), EFI_INVALID_PARAMETER);
  EXPECT_FALSE(SetupModified);
  EXPECT_EQ(gValueChanges, 0);

  for (const uint32_t index : {0, 16, 21, 31}) EXPECT_EQ(Set(index, 0, 1), EFI_SUCCESS);
  EXPECT_TRUE(SetupModified);
  // The hook runs once for each write, not once for the first change.
  EXPECT_EQ(gValueChanges, 4);
}

TEST_F(Cache, TheLanguageIsAPositionToQuestionsAndIsStoredAtOnce) {
  OfferLanguages();
  // Just one byte is passed, so 0x77 lies outside the value. Reading two bytes would give 0x7702,
  // which is no position in the list.
  const uint8_t choice[2] = {2, 0x77};
  ASSERT_EQ(SetVariableValue(VARIDX_LANGUAGE, 0, 1, choice), EFI_SUCCESS);
  EXPECT_EQ(host::StoredVariable(u"PlatformLang"), host::ToBytes(std::string("chs")));

  uint8_t position[2] = {0x77, 0x77};
  EXPECT_EQ(GetVariableValue(VARIDX_LANGUAGE, 0, 1, position), EFI_SUCCESS);
  // The second byte keeps its 0x77, so nothing was written beyond the size asked for.
  EXPECT_THAT(position, ElementsAre(2, 0x77));

  // Three languages end at position 2. The refused choice must leave both the cached code and the
  // stored one alone.
  EXPECT_EQ(Set(VARIDX_LANGUAGE, 0, 3), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Cached(VARIDX_LANGUAGE), host::ToBytes(std::string("chs")));
  host::FailWritesOf(u"PlatformLang");
  EXPECT_EQ(Set(VARIDX_LANGUAGE, 0, 1), EFI_DEVICE_ERROR);
}

TEST_F(Cache, AWriteKeepsTheStoredAttributesAndSparesReadOnlyVariables) {
  StoreTimeout({1, 0}, kStoredBootVariable);
  ASSERT_EQ(LoadVariableCache(), EFI_SUCCESS);
  // The variable was stored with other attributes than StoreTimeout's default, and a write has to
  // carry on with the ones it finds.
  EXPECT_EQ(WriteVariableByIndex(VARIDX_TIMEOUT, BytesOf(uint16_t{7})), EFI_SUCCESS);
  EXPECT_EQ(host::StoredAttributes(u"Timeout"), kStoredBootVariable);
  EXPECT_THAT(Cached(VARIDX_TIMEOUT), ElementsAre(7, 0));

  // A write to a read-only variable reports success and is left out, so a caller can write a whole
  // list without treating it specially.
  EXPECT_EQ(WriteVariableByIndex(VARIDX_BOOT_OPTION_COUNT, BytesOf(uint16_t{7})), EFI_SUCCESS);
  EXPECT_THAT(host::VariableWrites(), ElementsAre(u"Timeout"));
}

TEST_F(Cache, FollowsAVariableListThatGrewAfterItWasLoaded) {
  ASSERT_EQ(LoadVariableCache(), EFI_SUCCESS);
  // The form is published after the cache was loaded, so its variable gets an index that the cache
  // does not have yet.
  driver.Publish(DriverForm({1, 2, 3}).Numeric({.id = 1, .offset = 1}));
  ASSERT_EQ(ParseAllForms(), EFI_SUCCESS);
  const uint32_t index = Question(1).variableIndex;
  ASSERT_GE(index, VariableCache->size());

  EXPECT_THAT(GetVariableCopy(index), ElementsAre(1, 2, 3));
  // The store has to be loaded before its byte 1 is changed; growing the cache with zeros would
  // lose the 1 and the 3 around it.
  SetCached(1, 9);
  EXPECT_THAT(Cached(index), ElementsAre(1, 9, 3));
  uint8_t value = 9;
  // The last argument asks for the default in place of the current value.
  EXPECT_EQ(GetVariableValue(index, 0, 1, &value, true), EFI_INVALID_PARAMETER) << "there are no defaults yet";
}

TEST_F(Cache, InSetupCopiesComeFromTheSnapshotButARebuildReadsStorage) {
  StoreTimeout({1, 0});
  SetPostState(PostPhase::SetupRunning);
  ASSERT_EQ(LoadVariableCache(), EFI_SUCCESS);
  StoreTimeout({2, 0});

  VarCacheArray copies;
  ASSERT_EQ(ReadAllVariables(copies), EFI_SUCCESS);
  // Storage already holds 2, but while setup runs the copies follow the values it was opened with.
  // Loading the cache again is what brings in the new value.
  EXPECT_EQ(copies.Bytes(VARIDX_TIMEOUT)[0], 1);
  ASSERT_EQ(LoadVariableCache(), EFI_SUCCESS);
  EXPECT_THAT(Cached(VARIDX_TIMEOUT), ElementsAre(2, 0));
}

TEST_F(Cache, LoadingSurvivesALackOfMemoryAndFreesEverything) {
  StoreTimeout({1, 0});
  Open(DriverForm({1, 2}).Numeric({.id = 1}).Default(0, 5));
  // The cache starts out empty, so that blocks counted after the mark belong to the two loads
  // alone.
  FreeVariableCache();
  ForEachFailedAllocation([] {
    const host::PoolMark mark;
    IgnoreStatus(LoadDefaultSets(), "the test checks what the call leaves behind");
    IgnoreStatus(LoadVariableCache(&*StdDefaultsCache), "the test checks what the call leaves behind");
    FreeVariableCache();
    host::FreeDefaultSets();
    // Whichever allocation failed, a half-finished load must leave nothing that the two calls
    // above cannot free.
    EXPECT_EQ(mark.LiveBlocks(), 0u);
  });
}

}  // namespace
