// The hardware monitor's readings and the texts made of them, over the virtual board's drivers.
#include "board/info/board_info.h"

#include <set>

#include "lib/format.h"
#include "platform/partners/memory_modules.h"
#include "platform/partners/memory_profiles.h"
#include "platform/partners/processor_info.h"
#include "platform/partners/processor_name.h"
#include "platform/partners/sensors.h"
#include "platform/partners/voltage.h"
#include "tests/host/support/board_info_fixture.h"
#include "tests/host/uefi/hardware.h"
#include "virtual-board/stand_ins.h"

namespace {

using testing::ElementsAre;

// A text carries its colour as an escape sequence at its front, so the expected strings below must
// contain it too.
constexpr char16_t kWarn[] = u"\x1b[;42;m";
constexpr char16_t kGrey[] = u"\x1b[;37;m";
constexpr char16_t kPurple[] = u"\x1b[;45;m";

// The constructor runs InitBoardInfo before the body of a derived fixture's constructor, so
// drivers which that body installs are not there yet for the lookups InitBoardInfo makes.
class BoardInfo : public BoardInfoTest {
 protected:
  BoardInfo() { InitBoardInfo(); }

  // Null when no text was made.
  static std::optional<std::u16string> Info(uint32_t index, uint64_t* raw = nullptr) {
    PoolPtr<CHAR16> text;
    uint64_t ignored;
    EXPECT_EQ(BoardInfoProviderTable.GetSimpleModeInfoText(index, text, raw ? raw : &ignored), EFI_SUCCESS);
    if (!text) return std::nullopt;
    return std::u16string(text.get());
  }

  // The value starts at 12345, so a provider that returns success without writing a value cannot
  // pass for a reading of zero.
  static uint64_t Value(uint32_t index) {
    uint64_t value = 12345;
    EXPECT_EQ(BoardInfoProviderTable.GetHwMonitorValue(index, &value), EFI_SUCCESS);
    return value;
  }

  // A slot for which no text is made gives "(none)", which keeps it apart from a slot whose text
  // says N/A.
  static std::u16string Dimm(uint8_t slot) {
    PoolPtr<CHAR16> text;
    BoardInfoProviderTable.GetDimmInfoText(slot, text);
    return text ? std::u16string(text.get()) : u"(none)";
  }
};

// With the virtual board's sensor drivers.
class BoardSensors : public BoardInfo {
 protected:
  BoardSensors() {
    EXPECT_EQ(vboard::InstallSensors(), EFI_SUCCESS);
    EXPECT_EQ(vboard::InstallBoardFacts(), EFI_SUCCESS);
  }
};

// The unit of a reading depends on its sensor: tenths of a degree for temperatures, thousandths of
// a volt for rails. So 849 is shown as 84°C and 1630 as 1.630 V.
struct Warning {
  uint32_t sensor;  // a SensorCode, or 0 for the memory's rail
  int32_t reading;
  uint32_t index;
  std::u16string text;
};

// The cases sit on both sides of each limit. A voltage equal to a limit is still in range (2970
// and 3630 pass, 2969 and 3631 are warned), while a temperature is warned as soon as it reaches
// its limit, at 850 or 600. The reading -15 becomes -1°C because the fraction is dropped towards
// zero.
TEST_F(BoardSensors, ReadingsOutsideTheirRangeAreWarned) {
  const auto warned = [](std::u16string text) { return kWarn + text; };
  const Warning cases[] = {
      {2353, 849, kCpuTemperatureText, u"84°C"},
      {2353, 850, kCpuTemperatureText, warned(u"85°C")},
      {2353, -15, kCpuTemperatureText, u"-1°C"},
      {2355, 599, kBoardTemperatureText, u"59°C"},
      {2355, 600, kBoardTemperatureText, warned(u"60°C")},
      {2361, 1630, kCoreVoltageText, u"1.630 V"},
      {2361, 1631, kCoreVoltageText, warned(u"1.631 V")},
      {2363, 2969, kRail3V3Text, warned(u"2.969 V")},
      {2363, 2970, kRail3V3Text, u"2.970 V"},
      {2363, 3630, kRail3V3Text, u"3.630 V"},
      {2363, 3631, kRail3V3Text, warned(u"3.631 V")},
      {2365, 4499, kRail5VText, warned(u"4.499 V")},
      {2365, 5500, kRail5VText, u"5.500 V"},
      {2367, 10800, kRail12VText, u"10.800 V"},
      {2367, 13201, kRail12VText, warned(u"13.201 V")},
      {0, 2000, kMemoryVoltageText, u"2.000 V"},
      {0, 2001, kMemoryVoltageText, warned(u"2.001 V")},
  };
  for (const Warning& each : cases) {
    if (each.sensor) {
      vboard::PinSensorReading(each.sensor, each.reading);
    } else {
      vboard::PinRailReading(kMemoryVoltageGuid, each.reading);
    }
    EXPECT_EQ(Info(each.index), each.text) << each.sensor << " at " << each.reading;
  }
}

// The limit comes from a setting byte in "ZFan", and the expected texts put it at 100 RPM a step:
// setting 2 warns at 300 for the processor's fan only if the step were 150, so read the limits
// from the cases: 2 gives 300, 5 gives 600 and 1 gives 200. With setting 0 a speed of 150 is not
// warned, and a speed of 0 is a grey N/A, not a warning.
TEST_F(BoardSensors, FanSpeedsAreWarnedAtOrBelowTheirLimit) {
  struct Case {
    uint32_t index, sensor;
    size_t warningByte;
    uint8_t setting;
    int32_t speed;
    std::u16string text;
  };
  const Case cases[] = {
      {kCpuFanText, 2357, 4, 0, 150, u"150 RPM"},
      {kCpuFanText, 2357, 4, 2, 300, kWarn + std::u16string(u"300 RPM")},
      {kCpuFanText, 2357, 4, 2, 301, u"301 RPM"},
      {kCpuFanText, 2357, 4, 2, 0, kGrey + std::u16string(u"N/A")},
      {kChassisFanText, 2359, 22, 5, 600, kWarn + std::u16string(u"600 RPM")},
      {kChassisFanText, 2359, 22, 5, 601, u"601 RPM"},
      {kSpareFanText, 0, 4, 1, 200, kWarn + std::u16string(u"200 RPM")},
  };
  for (const Case& each : cases) {
    // The variable is made anew with 34 zero bytes for each case, so the one byte set next is the
    // only setting that is not zero.
    Variable(u"ZFan") = std::vector<uint8_t>(34);
    Variable(u"ZFan")[each.warningByte] = each.setting;
    vboard::PinSensorReading(each.sensor, each.speed);
    // The raw value starts at 1, so the case with speed 0 proves that it was written.
    uint64_t raw = 1;
    EXPECT_EQ(Info(each.index, &raw), each.text) << each.index << " at " << each.speed;
    EXPECT_EQ(raw, uint64_t(each.speed));
  }
}

TEST_F(BoardSensors, ReadingsDriftWithTime) {
  // A set keeps equal readings once, so its size is the number of different temperatures. Eight
  // readings a second apart must give at least four.
  std::set<uint64_t> temperatures;
  for (int second = 0; second < 8; ++second) {
    temperatures.insert(Value(kCpuTemperature));
    host::Advance(1s);
  }
  EXPECT_GT(temperatures.size(), 3u);
  EXPECT_THAT(temperatures, testing::Each(testing::AllOf(testing::Ge(30u), testing::Le(50u))));
}

TEST_F(BoardSensors, TheFactsAreTheMachinesOwn) {
  // The name fills three CPUID leaves of 16 bytes each, four registers to a leaf. Its 36
  // characters end in the third leaf, which holds "0GHz" and then zeros. The four leading blanks
  // must be gone from the text expected below.
  constexpr char kName[48] = "    KOVA Virtual Processor @ 3.60GHz";
  for (uint32_t leaf = 0; leaf < 3; ++leaf) {
    CpuidResult& result = host::Hardware().cpuidLeaves[0x80000002 + leaf];
    memcpy(&result, kName + 16 * leaf, 16);
  }
  EXPECT_EQ(vboard::InstallBoardFacts(), EFI_SUCCESS);  // a second set, later in the handle database
  EXPECT_EQ(Info(kProcessorName), u"KOVA Virtual Processor @ 3.60GHz");
  EXPECT_EQ(Info(kMemorySizeText), u"512 MB");  // the host's memory map
  // The memory's text gives the clock, 1200 MHz, and the module's text below gives the data rate,
  // which is twice the clock for DDR memory.
  EXPECT_EQ(Info(kMemoryText), u"512 MB (DDR4 1200MHz)");
  EXPECT_EQ(Dimm(0), kGrey + std::u16string(u"DIMM_A1: ") + kPurple + u"KOVA DDR4-2400 CL16 512MB 2400MHz");
  EXPECT_EQ(Dimm(1), kGrey + std::u16string(u"DIMM_B1: ") + kPurple + u"N/A");
  EXPECT_EQ(Info(kBoardName), u"NIMBO T610M-W    BIOS Ver. 0219");
  EXPECT_EQ(Info(kProcessorClockText), u"3600 MHz");
  EXPECT_EQ(Info(kGraphicsClockText), u"900.0 MHz");
  EXPECT_EQ(Info(kCoreRatioText), u"36x");

  EXPECT_EQ(gMemoryProfiles, nullptr);  // found by InitBoardInfo, which ran before the drivers came
  InitBoardInfo();
  ASSERT_NE(gMemoryProfiles, nullptr);
  EXPECT_EQ(gMemoryProfiles->GetKind(), MemoryProfileKind::Both);
}

// A missing driver is no error: Value and Info still expect EFI_SUCCESS. The processor's name
// becomes a single blank instead of null, and a fan without a reading looks the same as one that
// stands still.
TEST_F(BoardInfo, WithoutTheBoardsDriversValuesAreZeroAndTextsSayNA) {
  for (uint32_t index = 0; index < 22; ++index) EXPECT_EQ(Value(index), 0u) << index;
  EXPECT_EQ(Info(kProcessorName), u" ");
  EXPECT_EQ(Info(kCpuTemperatureText), u"0°C");
  EXPECT_EQ(Info(kCpuFanText), kGrey + std::u16string(u"N/A"));
  EXPECT_EQ(Dimm(0), kGrey + std::u16string(u"DIMM_A1: ") + kPurple + u"N/A");
}

TEST_F(BoardInfo, SomeIndicesHaveNoText) {
  EXPECT_EQ(Info(kUnusedVoltageText), u"0.000 V");
  // Each call gets a text that already exists. For the indices without a text it must come back
  // null, so the old text does not stay on show. The null raw pointer must be accepted as well.
  for (const uint32_t index : {uint32_t{kMemoryClockText}, 18u, 19u, 20u, 22u, 1000u}) {
    PoolPtr<CHAR16> text = FormatUnicodeAlloc(u"old");
    BoardInfoProviderTable.GetSimpleModeInfoText(index, text, nullptr);
    if (index == kMemoryClockText) {
      // This asks only that some text is there, whether it is the old one or a new one.
      EXPECT_NE(text, nullptr);
    } else {
      EXPECT_EQ(text, nullptr) << index;
    }
  }
}

TEST_F(BoardInfo, WithoutSetupOrFanVariablesTheTextStays) {
  // A size of 0 stands for a variable that does not exist. With 22 bytes "ZFan" ends just before
  // offset 22, where the chassis fan's setting lies, so a variable that is too short is treated
  // like a missing one.
  for (const auto& [name, size] : {std::pair{u"Setup", 0}, {u"ZFan", 0}, {u"ZFan", 22}}) {
    // This is a copy of all the variables. Putting it back at the end of the round means that each
    // round lacks just one of them.
    auto saved = variables;
    if (size == 0) {
      variables.erase(name);
    } else {
      Variable(name).resize(size);
    }
    PoolPtr<CHAR16> text = FormatUnicodeAlloc(u"old");
    // Both the address and the characters are compared, so neither a new text nor a change in
    // place goes unnoticed.
    CHAR16* const old = text.get();
    BoardInfoProviderTable.GetSimpleModeInfoText(kProcessorClockText, text, nullptr);
    EXPECT_EQ(text.get(), old);
    EXPECT_EQ(std::u16string(text.get()), u"old");
    variables = saved;
  }
}

TEST_F(BoardInfo, ADimmTextAlreadyMadeIsLeftAlone) {
  PoolPtr<CHAR16> text = FormatUnicodeAlloc(u"mine");
  BoardInfoProviderTable.GetDimmInfoText(0, text);
  EXPECT_EQ(std::u16string(text.get()), u"mine");
  // The board has two slots, 0 and 1, so slot 2 gets no text at all.
  EXPECT_EQ(Dimm(2), u"(none)");
}

// Fakes whose answers a test chooses.
class BoardFakes : public BoardInfo {
 protected:
  // The protocols are members of the fixture and are installed by address, so the drivers found
  // through them last no longer than the test. What they answer is set through gInformation and
  // info.
  BoardFakes() {
    host::Implement(names.GetInformation,
                    [](ProcessorNameProtocol*, UINTN, const ProcessorInformation** information) -> EFI_STATUS {
                      *information = &gInformation;
                      return EFI_SUCCESS;
                    });
    host::Install(&names);
    host::Install(&info);
    host::Implement(modules.Describe, [](uint8_t, MemoryModuleRecord* module) -> EFI_STATUS {
      // With no terminator in the description, the code that makes the text has to stop at the end
      // of the array by itself.
      std::fill(std::begin(module->description), std::end(module->description), u'M');  // unterminated
      module->megabytes = 8192;
      module->megahertz = 3200;
      return EFI_SUCCESS;
    });
    host::Install(&modules);
  }

  // The pointer is stored as it is, so the characters must stay valid until Info has read them. A
  // name that gave no text would make the dereference invalid.
  static std::u16string Name(const char* name) {
    gInformation.name = name;
    return *Info(kProcessorName);
  }

  static inline ProcessorInformation gInformation{};
  ProcessorNameProtocol names{};
  ProcessorInfoRecord info{};
  MemoryModuleProtocol modules{};
};

// A name of 37 characters still fits on one line. The long one has 46, with blanks at offsets 34
// and 40. The one at 40 is past the line's end, so the one at 34 becomes the line break. A name
// without a blank stays unbroken.
TEST_F(BoardFakes, ALongProcessorNameWrapsAtItsLastBlankWithinTheLine) {
  const std::string name37 = "AMD A12-9800 RADEON R7, 12 COMPUTE CO";
  ASSERT_EQ(name37.size(), 37u);
  EXPECT_EQ(Name(name37.c_str()), std::u16string(name37.begin(), name37.end()));
  const std::string unbroken(45, 'X');
  EXPECT_EQ(Name(unbroken.c_str()), std::u16string(unbroken.begin(), unbroken.end()));

  char longName[] = "AMD A12-9800 RADEON R7, 12 COMPUTE CORES 4C+8G";
  EXPECT_EQ(Name(longName), u"AMD A12-9800 RADEON R7, 12 COMPUTE\nCORES 4C+8G");
  EXPECT_EQ(Name(longName), u"AMD A12-9800 RADEON R7, 12 COMPUTE\nCORES 4C+8G");  // once, however often
  EXPECT_STREQ(longName, "AMD A12-9800 RADEON R7, 12 COMPUTE CORES 4C+8G");       // the driver's own stays

  // The text made of a name is cut at 80 characters, here in a name with no blank to break at.
  const std::string tooLong(100, 'Y');
  EXPECT_EQ(Name(tooLong.c_str()), std::u16string(80, u'Y'));
}

// The last three digits are the fraction. Zeros at its end are dropped but zeros at its front
// count: 36050 is 36 and 050, shown as 36.05x, not 36.5x. A fraction of 000 loses its point too.
TEST_F(BoardFakes, TheRatioKeepsTheZerosOfItsFraction) {
  const std::pair<uint32_t, std::u16string> cases[] = {
      {36000, u"36x"},    {36500, u"36.5x"},   {36250, u"36.25x"}, {36125, u"36.125x"},
      {36050, u"36.05x"}, {36005, u"36.005x"}, {36010, u"36.01x"}, {500, u"0.5x"},
  };
  for (const auto& [ratio, text] : cases) {
    info.coreRatioThousandths = ratio;
    EXPECT_EQ(Info(kCoreRatioText), text) << ratio;
  }
}

// The escape sequences count towards the limit. Two of 7 characters, the 9 of the slot's label and
// the 52 of the description make 75, so only " 8192" of the last 15 characters still fits.
TEST_F(BoardFakes, ADimmTextIsCutAtEightyCharacters) {
  const std::u16string text = Dimm(1);
  EXPECT_EQ(text.size(), 80u);
  EXPECT_EQ(
      text,
      (kGrey + std::u16string(u"DIMM_B1: ") + kPurple + std::u16string(52, u'M') + u" 8192MB 3200MHz").substr(0, 80));
}

TEST_F(BoardInfo, TheTableHoldsTheBoardsCounts) {
  EXPECT_EQ(BoardInfoProviderTable.HwMonitorCpuCount, 5u);
  EXPECT_EQ(BoardInfoProviderTable.HwMonitorMemoryCount, 3u);
  EXPECT_EQ(BoardInfoProviderTable.HwMonitorVoltageCount, 3u);
  EXPECT_EQ(BoardInfoProviderTable.DimmSlotCount, 2u);
  EXPECT_EQ(BoardInfoProviderTable.SimpleModeFanCount, 2u);
  EXPECT_EQ(BoardInfoProviderTable.StoragePortCount, 5u);
  EXPECT_EQ(BoardInfoProviderTable.reservedQuery(), 0);
  EXPECT_EQ(BoardInfoProviderTable.reservedSetter(7), 0);
}

TEST_F(FirmwareTest, WithoutTheVendorInterfaceSetupStartsWithoutBoardFacts) {
  gVendorSetup = nullptr;
  InitBoardInfo();
  EXPECT_EQ(gVendorSetup, nullptr);
  // The call succeeds and must still overwrite the pointer with null, which a start value other
  // than null makes visible.
  const CHAR16* text = u"unset";
  EXPECT_EQ(GetStoragePortRecord(0, &text), EFI_SUCCESS);
  EXPECT_EQ(text, nullptr);
}

// In 0x00800F82 the base family F and the extended family 8 add up to 17 hex, the model is 08 and
// the stepping 2. A different stepping still matches. 0x00810F81 is model 18, 0x00800F11 is model
// 01 and 0x00660F01 is family 15 hex, so these three do not.
TEST_F(FirmwareTest, TheFirstZenApuIsRecognisedByItsSignature) {
  const std::pair<uint32_t, bool> cases[] = {
      {0x00800F82, true}, {0x00800F8F, true}, {0x00810F81, false}, {0x00800F11, false}, {0x00660F01, false}};
  for (const auto& [signature, expected] : cases) {
    host::Hardware().cpuidLeaves[0x80000001].eax = signature;
    EXPECT_EQ(IsAmdFamily17Model08(), expected) << std::hex << signature;
  }
}

}  // namespace
