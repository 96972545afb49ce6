// The tuning presets and the two overclocking settings that carry them out, kept in step both ways.
#include "board/info/oc_mode.h"

#include "board/info/board_info.h"
#include "forms/variables/leaving_setup.h"
#include "forms/variables/variable_cache.h"
#include "tests/host/support/board_info_fixture.h"

namespace {

using Tuning = std::pair<uint8_t, uint8_t>;
// Byte offsets: kMode into Setup, the other two into VARSTORE_OCMR_SETTINGS_NAME.
constexpr size_t kMode = 438, kPowerSaving = 13, kBoost = 8;

class OcMode : public BoardInfoTest {
 protected:
  // Both events are set to ChangesDiscarded, which leaves ResetOnExit false until a test makes a
  // change. The tuning values are cached last, as the state against which SyncOcModeFromOcmr looks
  // for changes.
  OcMode() {
    InitBoardInfo();
    SetSavedSinceEntry(SaveEvent::ChangesDiscarded);
    SetResetOnExit(ResetReason::ChangesDiscarded);
    CacheOcmrState();
  }

  uint8_t& Mode() { return Variable(u"Setup")[kMode]; }
  Tuning Pair() {
    return {Variable(u"VARSTORE_OCMR_SETTINGS_NAME")[kPowerSaving], Variable(u"VARSTORE_OCMR_SETTINGS_NAME")[kBoost]};
  }
};

TEST_F(OcMode, ReadsTheModeAndItsCount) {
  Mode() = 2;
  uint8_t mode = 0, count = 0;
  EXPECT_EQ(BoardInfoProviderTable.GetOcMode(&mode, &count), EFI_SUCCESS);
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(count, 4);
}

TEST_F(OcMode, EachPresetWritesItsTuningValues) {
  const std::pair<uint8_t, Tuning> presets[] = {{0, {1, 0}}, {2, {0, 1}}, {1, {0, 0}}};
  // Starts outside the presets so that each step is a real change; storing the present mode again
  // would write nothing.
  Mode() = 3;
  for (const auto& [mode, pair] : presets) {
    // Without this the reset asked for by one preset would satisfy the check for the next.
    SetSavedSinceEntry(SaveEvent::ChangesDiscarded);
    SetResetOnExit(ResetReason::ChangesDiscarded);
    EXPECT_EQ(SetOcMode(mode), EFI_SUCCESS);
    EXPECT_EQ(Mode(), mode);
    EXPECT_EQ(Pair(), pair) << int(mode);
    EXPECT_TRUE(ResetOnExit);
  }
}

TEST_F(OcMode, TheModeAlreadyStoredChangesNothing) {
  Mode() = 2;
  // Mode 2 would write 1 here, so a 7 that survives shows that the call left the values alone.
  Variable(u"VARSTORE_OCMR_SETTINGS_NAME")[kBoost] = 7;
  EXPECT_EQ(SetOcMode(2), EFI_SUCCESS);
  EXPECT_EQ(Pair(), Tuning(0, 7));
  EXPECT_FALSE(ResetOnExit);
}

TEST_F(OcMode, CustomizedKeepsTheTuningValues) {
  Variable(u"VARSTORE_OCMR_SETTINGS_NAME")[kPowerSaving] = 1;
  Variable(u"VARSTORE_OCMR_SETTINGS_NAME")[kBoost] = 1;
  EXPECT_EQ(SetOcMode(3), EFI_SUCCESS);
  EXPECT_EQ(Mode(), 3);
  EXPECT_EQ(Pair(), Tuning(1, 1));
}

TEST_F(OcMode, AChangeByHandMakesThePresetCustomized) {
  EXPECT_EQ(SetOcMode(2), EFI_SUCCESS);
  // The values that SetOcMode wrote itself must not count as a change by hand.
  SyncOcModeFromOcmr();
  EXPECT_EQ(Mode(), 2);
  Variable(u"VARSTORE_OCMR_SETTINGS_NAME")[kBoost] = 0;  // as advanced mode would
  SyncOcModeFromOcmr();
  EXPECT_EQ(Mode(), 3);

  Mode() = 1;  // values taken after loading defaults count as the preset's own
  CacheOcmrState();
  SyncOcModeFromOcmr();
  EXPECT_EQ(Mode(), 1);
}

TEST_F(OcMode, MissingOrShortVariablesChangeNothing) {
  // Cuts the variable off right before the mode's byte, the longest size that is still too short.
  Variable(u"Setup").resize(kMode);
  uint8_t mode = 9, count = 9;
  EXPECT_TRUE(EFI_ERROR(GetOcMode(&mode, &count)));
  EXPECT_EQ(mode, 9);
  EXPECT_TRUE(EFI_ERROR(SetOcMode(1)));
  EXPECT_FALSE(ResetOnExit);

  // Grows back with zeros, so the mode now reads 0.
  Variable(u"Setup").resize(441);
  // 13 bytes cover offsets 0 to 12: the boost value at 8 is still there, but the power-saving
  // value at 13 is not.
  Variable(u"VARSTORE_OCMR_SETTINGS_NAME").resize(kPowerSaving);
  Variable(u"VARSTORE_OCMR_SETTINGS_NAME")[kBoost] = 1;
  // The boost value differs from the cached one, yet the mode stays 0 because half of the pair
  // cannot be read.
  SyncOcModeFromOcmr();
  EXPECT_EQ(Mode(), 0);
  EXPECT_EQ(SetOcMode(0), EFI_SUCCESS);  // the mode is stored, and the short variable is left
  EXPECT_EQ(Variable(u"VARSTORE_OCMR_SETTINGS_NAME")[kBoost], 1);

  variables.erase(u"Setup");
  EXPECT_EQ(GetOcMode(&mode, &count), EFI_NOT_FOUND);
}

}  // namespace
