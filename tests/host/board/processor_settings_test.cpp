// Which family-17h model range setup finds fitted, and the processor maker's settings it keeps for it.
#include "board/hooks/processor_settings.h"

#include "board/hooks/board_hooks.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/uefi/hardware.h"

namespace {

constexpr EFI_GUID kProcessorSettingsGuid = "3A997502-647A-4C82-998E-52EF9486A247"_guid;
constexpr uint32_t kSignatureLeaf = 0x80000001;

using ProcessorSettingsTest = FirmwareTest;

// Copies the bytes out, so that a range without settings compares equal to an empty vector.
host::Bytes Kept(const ModelRangeSettings& range) {
  const MutableBytes bytes = range.settings.Bytes();
  return {bytes.begin(), bytes.end()};
}

TEST_F(ProcessorSettingsTest, EachRangeKeepsTheSettingsOnlyForItsOwnModels) {
  struct Case {
    // Family is the base family plus the extended one, and model is the extended model followed by
    // the base model. In 0x00810F81, F + 8 gives family 17h, and 1 followed by 8 gives model 18h.
    uint32_t signature;  // CPUID 0x80000001 EAX
    bool stored;
    bool model00, model10;
  };
  const Case cases[] = {
      {0x00800F11, true, true, false},   // model 01h
      {0x00800F82, true, true, false},   // model 08h
      {0x00810F10, true, false, true},   // model 11h
      {0x00810F81, true, false, true},   // model 18h
      {0x00820F01, true, false, false},  // model 20h: neither range
      {0x00870F10, true, false, false},  // model 71h
      {0x00660F01, true, false, false},  // family 15h
      {0x00A00F11, true, false, false},  // family 19h
      {0x00800F11, false, true, false},  // fitted, without the variable
  };
  const host::Bytes settings = {1, 2, 3, 4, 5};
  for (const Case& test : cases) {
    Boot([&] {
      SCOPED_TRACE(testing::Message() << std::hex << test.signature << " stored " << test.stored);
      host::Hardware().cpuidLeaves[kSignatureLeaf] = {.eax = test.signature};
      // An empty value leaves the variable absent, as a write of size zero does in UEFI.
      host::StoreVariable(u"ProcessorSetup", kProcessorSettingsGuid, test.stored ? settings : host::Bytes{});
      // Both checks run for every signature, so each row also shows that the range which does not
      // match keeps nothing, even with the variable stored.
      CheckAm4VariableModel00();
      CheckAm4VariableModel10();
      EXPECT_EQ(Model00Settings().fitted, test.model00);
      EXPECT_EQ(Model10Settings().fitted, test.model10);
      const host::Bytes none;
      EXPECT_EQ(Kept(Model00Settings()), test.model00 && test.stored ? settings : none);
      EXPECT_EQ(Kept(Model10Settings()), test.model10 && test.stored ? settings : none);
    });
  }
}

TEST_F(ProcessorSettingsTest, EverySetupEntryReadsTheSettingsAgain) {
  Boot([] {
    host::Hardware().cpuidLeaves[kSignatureLeaf] = {.eax = 0x00810F10};
    host::StoreVariable(u"ProcessorSetup", kProcessorSettingsGuid, {7});
    CheckAm4VariableModel10();
    // The second value is longer than the first, so settings left over from the first read, or
    // appended to it, would not compare equal.
    host::StoreVariable(u"ProcessorSetup", kProcessorSettingsGuid, {8, 9});
    CheckAm4VariableModel10();
    EXPECT_EQ(Kept(Model10Settings()), (host::Bytes{8, 9}));
    host::StoreVariable(u"ProcessorSetup", kProcessorSettingsGuid, {});
    CheckAm4VariableModel10();
    // Being fitted follows from the processor signature alone. Losing the variable empties the
    // settings, and the earlier {8, 9} must not linger.
    EXPECT_TRUE(Model10Settings().fitted);
    EXPECT_FALSE(Model10Settings().settings);
  });
}

}  // namespace
