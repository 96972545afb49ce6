// The priority rows: their choices, what a choice does to the order, and what a save makes of it.
#include "engine/boot/boot_order.h"

#include "base/signal_guids.h"
#include "engine/boot/cached_orders.h"
#include "engine/boot/option_choices.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/strings/languages.h"
#include "forms/variables/default_sets.h"
#include "forms/variables/exit_actions.h"
#include "lib/services.h"
#include "platform/events.h"
#include "platform/partners/factory_defaults.h"
#include "tests/host/support/boot_options_fixture.h"

namespace {

using testing::ElementsAre;

// The option numbers are also the hex digits in the variable names: A is Boot000A, H is Boot0010.
constexpr uint16_t A = 0xA, B = 0xB, C = 0xC, H = 0x10;

class BootOrder : public BootOptionsTest {
 protected:
  BootOrder() {
    StoreBootOption(A, {u"A"});
    StoreBootOption(B, {u"B"});
    StoreBootOption(C, {u"C"});
    StoreOrder({A, B, C});
  }

  static void AddHiddenOption() {
    StoreBootOption(H, {.description = u"H", .attributes = LOAD_OPTION_ACTIVE | LOAD_OPTION_HIDDEN});
  }
};

// A row given an option that another row holds swaps with it: C into row 0 of A, B, C gives C, B,
// A. An option switched off leaves no gap, since the rows below move up: B off in A, B, C gives A,
// C, off. An option put below an empty row moves up too. The hidden option stays at the end
// throughout.
TEST_F(BootOrder, AChoiceRearrangesTheOtherRows) {
  const struct {
    OptionOrder before;
    uint32_t row;
    uint16_t value;
    OptionOrder after;
  } cases[] = {
      {{A, B, C, H}, 1, B, {A, B, C, H}},          {{A, B, C, H}, 0, C, {C, B, A, H}},
      {{A, B, C, H}, 1, kOff, {A, C, kOff, H}},    {{A, B, kOff, H}, 0, kOff, {B, kOff, kOff, H}},
      {{A, kOff, kOff, H}, 2, C, {A, C, kOff, H}}, {{A, B, kOff, H}, 2, A, {B, A, kOff, H}},
      {{A, B, kOff, H}, 0, C, {C, B, kOff, H}},
  };
  AddHiddenOption();
  Enumerate();
  for (const auto& test : cases) {
    VariableCache->Replace(VARIDX_BOOT_ORDER, CopyOfBytes(BytesOfNumbers(test.before)));
    Choose(test.row, test.value);
    EXPECT_EQ(Cached(), test.after) << "case " << &test - cases;
  }
  // Four rows of two bytes end at offset 8, so a write there is outside the order.
  EXPECT_EQ(SetVariableValue(VARIDX_BOOT_ORDER, 8, 2, &A), EFI_INVALID_PARAMETER) << "there is no fifth row";
}

TEST_F(BootOrder, ADisabledOptionIsStoredLastAndInactiveUntilItIsEnabledAgain) {
  Boot([this] {
    EnterSetup();
    bool announced = false;
    Event watch;
    EXPECT_EQ(watch.WatchProtocol(kBootOrderChangedSignal, SetFlagNotify, &announced), EFI_SUCCESS);
    // A save with nothing edited must not raise the signal; the one after the edit must.
    EXPECT_TRUE(SaveAllVariables());
    EXPECT_FALSE(announced);

    Choose(0, kOff);
    EXPECT_THAT(EntryNames(EntryOrder::Unordered, DisabledTest::ByMembership), ElementsAre(u"[A]", u"B", u"C"));
    EXPECT_TRUE(SaveAllVariables());
    EXPECT_TRUE(announced);
  });
  // The cached order B, C, off is stored as B, C, A: the option that was switched off keeps its
  // number at the end, and its own variable loses the active flag.
  EXPECT_THAT(StoredOrder(), ElementsAre(B, C, A));
  EXPECT_FALSE(IsStoredActive(u"Boot000A"));
  EXPECT_TRUE(IsStoredActive(u"Boot000B"));

  Boot([this] {
    EnterSetup();
    EXPECT_THAT(Cached(), ElementsAre(B, C, kOff));
    // A in row 2 gives B, C, A; then A into row 0 swaps with B, which gives the stored A, C, B.
    Choose(2, A);
    Choose(0, A);
    EXPECT_TRUE(SaveAllVariables());
  });
  EXPECT_THAT(StoredOrder(), ElementsAre(A, C, B));
  EXPECT_TRUE(IsStoredActive(u"Boot000A"));
}

TEST_F(BootOrder, AnOrderThatIsStoredAtOnceLeavesItsInactiveOptionsOff) {
  StoreBootOption(C, {.description = u"C", .attributes = 0});
  StoreDriverOption(1, {.description = u"Driver", .attributes = 0});
  EnterSetup();
  Choose(0, 1, VARIDX_DRIVER_ORDER);
  // C is in the order that is written but its option is not active, so its cached row reads off.
  // The driver choice made just before is still pending and has to survive this write until the
  // save.
  EXPECT_EQ(WriteVariableByIndex(VARIDX_BOOT_ORDER, BytesOfNumbers({B, A, C})), EFI_SUCCESS);
  EXPECT_THAT(Cached(), ElementsAre(B, A, kOff));

  EXPECT_TRUE(SaveAllVariables());
  EXPECT_FALSE(IsStoredActive(u"Boot000C"));
  EXPECT_TRUE(IsStoredActive(u"Driver0001"));
}

TEST_F(BootOrder, DriversHaveTheirOwnChoicesAndDisabledNumber) {
  // 0xFFFF is a real option number here, so the number for a disabled driver has to be a different
  // one.
  constexpr uint16_t kHighest = 0xFFFF, kDriverOff = 0xFFFE;
  StoreDriverOption(1, {u"RAID"});
  StoreDriverOption(kHighest, {u"Network"});
  EnterSetup();
  ControlRecord row = Question(VARIDX_DRIVER_ORDER);
  BuildDriverOptionOneOfList(row, 0);
  EXPECT_THAT(Choices(row),
              ElementsAre(Choice{u"*RAID", 1}, Choice{u"Network", kHighest}, Choice{u"Disabled", kDriverOff}));

  Choose(0, kDriverOff, VARIDX_DRIVER_ORDER);
  EXPECT_TRUE(SaveAllVariables());
  EXPECT_EQ(host::StoredVariable(u"DriverOrder"), BytesOfNumbers({kHighest, 1}));
  EXPECT_FALSE(IsStoredActive(u"Driver0001"));
}

TEST_F(BootOrder, AFailedWriteIsReportedAndCanBeTriedAgain) {
  EnterSetup();
  Choose(0, kOff);
  for (const auto* name : {u"Boot000A", u"BootOrder"}) host::FailWritesOf(name);
  // Both writes fail at first and each round mends one, so the second save still fails and the
  // third succeeds. A failed save must keep the edit pending, or the last one would have nothing
  // to store.
  for (const auto* name : {u"BootOrder", u"Boot000A"}) {
    EXPECT_EQ(SaveAllVariables().status, EFI_DEVICE_ERROR);
    host::FailWritesOf(name, EFI_SUCCESS);
  }
  EXPECT_TRUE(SaveAllVariables());
  EXPECT_THAT(StoredOrder(), ElementsAre(B, C, A));
  EXPECT_FALSE(IsStoredActive(u"Boot000A"));
}

TEST_F(BootOrder, ADeletedOptionStaysGoneAfterAReset) {
  StoreBootOption(B, {.description = u"B", .attributes = 0});
  StoreDriverOption(1, {u"Driver"});
  Boot([this] {
    EnterSetup();
    EXPECT_EQ(DeleteBootOption(A), EFI_SUCCESS);
    EXPECT_EQ(DeleteBootOption(B), EFI_SUCCESS);
    EXPECT_EQ(DeleteBootOption(B), EFI_NOT_FOUND);
    DeleteDriverOption(1);
    EXPECT_THAT(Cached(), ElementsAre(C));
    EXPECT_EQ(boxes.at(0), Box(u"SUCCESS", u"Boot Option Deleted Successfully"));
    EXPECT_EQ(boxes.at(2), Box(u"SUCCESS", u"Driver Deleted Successfully"));
    // Deleting changes the cached state at once, but the variable is still stored until the save.
    EXPECT_TRUE(host::StoredVariable(u"Boot000A"));

    // Boot000B is stored with no data behind setup's back, so the save meets a deleted option
    // whose variable has already changed. It must succeed all the same.
    host::StoreVariable(u"Boot000B", kGlobalVariableGuid, {});
    EXPECT_TRUE(SaveAllVariables());
    EXPECT_THAT(StoredOrder(), ElementsAre(C));
    EXPECT_THAT(Cached(VARIDX_BOOT_OPTION_COUNT), ElementsAre(1));
    EXPECT_THAT(Cached(VARIDX_DRIVER_OPTION_COUNT), ElementsAre(0));
  });
  Boot([] {
    Enumerate();
    EXPECT_THAT(EntryNames(EntryOrder::Unordered), ElementsAre(u"C"));
    EXPECT_EQ(DriverOptionCount(), 0u);
  });
}

TEST_F(BootOrder, ADiscardBringsDeletedOptionsBack) {
  EnterSetup();
  EXPECT_EQ(DeleteBootOption(A), EFI_SUCCESS);
  EXPECT_EQ(DeleteBootOption(B), EFI_SUCCESS);
  // The list has shrunk to C alone and grows back to three, so the selection has to follow its
  // option: afterwards it must match a fresh lookup of C.
  BootNowSelection = FindBootOption(C);
  EXPECT_EQ(LoadPreviousValues(false), EFI_SUCCESS);
  EXPECT_THAT(EntryNames(EntryOrder::Unordered), ElementsAre(u"A", u"B", u"C"));
  EXPECT_THAT(Cached(VARIDX_BOOT_OPTION_COUNT), ElementsAre(3));
  EXPECT_EQ(BootNowSelection, FindBootOption(C));

  EXPECT_TRUE(SaveAllVariables());
  EXPECT_THAT(StoredOrder(), ElementsAre(A, B, C));
  EXPECT_TRUE(host::StoredVariable(u"Boot000A"));
}

TEST_F(BootOrder, TheDefaultOrderSwitchesOffWhatItLeavesOut) {
  AddHiddenOption();
  // 77 names no option and is dropped, and B is missing and so is switched off: C, 77, H, A
  // becomes C, A, off, H. On saving, B takes the place of off, ahead of the hidden option.
  host::StoreVariable(u"DefaultBootOrder", kDefaultBootOrderGuid, BytesOfNumbers({C, 77, H, A}));
  EnterSetup();
  LoadDefaultValues(*MfgDefaultsCache, nullptr);
  EXPECT_THAT(Cached(), ElementsAre(A, B, C, H));
  LoadDefaultValues(*StdDefaultsCache, nullptr);
  EXPECT_THAT(Cached(), ElementsAre(C, A, kOff, H));

  EXPECT_TRUE(SaveAllVariables());
  EXPECT_THAT(StoredOrder(), ElementsAre(C, A, B, H));
  EXPECT_FALSE(IsStoredActive(u"Boot000B"));
}

TEST_F(BootOrder, ARowOffersEveryVisibleOptionAndReusesItsStrings) {
  AddHiddenOption();
  EnterSetup();
  ControlRecord row = Question(VARIDX_BOOT_ORDER), nextRow = row;
  BuildBootOptionOneOfList(row, 1);
  EXPECT_THAT(Choices(row), ElementsAre(Choice{u"A", A}, Choice{u"*B", B}, Choice{u"C", C}, Choice{u"Disabled", kOff}));

  BuildBootOptionOneOfList(nextRow, 0);
  // The opcode after the question is its first option, whose Option field is the id of its text.
  // Equal ids in two rows show that the string is shared, not added again.
  const auto firstText = [](const ControlRecord& control) {
    return ReadOpcode<EFI_IFR_ONE_OF_OPTION>(NextOpcode(control.opcode)).Option;
  };
  EXPECT_EQ(firstText(nextRow), firstText(row));

  EXPECT_EQ(DeleteBootOption(A), EFI_SUCCESS);
  ControlRecord later = Question(VARIDX_BOOT_ORDER);
  BuildBootOptionOneOfList(later, 0);
  EXPECT_THAT(Choices(later), ElementsAre(Choice{u"*B", B}, Choice{u"C", C}, Choice{u"Disabled", kOff}));
}

TEST_F(BootOrder, TheLanguageRowMovesIntoTheEnginesStrings) {
  host::StoreValue(u"PlatformLangCodes", kGlobalVariableGuid, std::string("en-US;de-DE"));
  BuildSetupLanguageList();
  // String ids hold only within their own package list. When the row moves to the engine's list,
  // its prompt and help need ids of that list, or they would show other texts.
  Open(DriverForm({0}).OneOf({.id = 1, .prompt = 4, .help = 5}).Option(4, 0), {{4, u"Language"}, {5, u"Choose one"}});
  ControlRecord row = Question(1);
  BuildLanguageOneOfList(row);
  EXPECT_EQ(row.handle, kEngineStrings);
  EXPECT_EQ(Text(row.handle, GetPromptStringId(row.opcode)), u"Language");
  EXPECT_EQ(Text(row.handle, row.help), u"Choose one");
  EXPECT_THAT(Choices(row), ElementsAre(Choice{u"English", 0}, Choice{u"Deutsch", 1}));

  ControlRecord again = Question(1);
  BuildLanguageOneOfList(again);
  EXPECT_THAT(Choices(again), ElementsAre(Choice{u"English", 0}, Choice{u"Deutsch", 1}));
}

}  // namespace
