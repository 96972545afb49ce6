// Changing values, and then saving them, discarding them or replacing them by defaults.
#include "forms/variables/exit_actions.h"

#include "base/signal_guids.h"
#include "base/state.h"
#include "engine/passwords/passwords.h"
#include "forms/strings/languages.h"
#include "forms/variables/default_sets.h"
#include "forms/variables/leaving_setup.h"
#include "lib/services.h"
#include "platform/events.h"
#include "platform/partners/factory_defaults.h"
#include "tests/host/support/form_driver_fixture.h"
#include "tests/host/support/nvar_builder.h"
#include "tests/host/uefi/keyboard.h"
#include "tests/host/uefi/text_console.h"
#include "textui/message_calls.h"
#include "textui/text_screen.h"

namespace {

using host::Bytes;
using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr EFI_QUESTION_ID kDriverValue = 1, kEfiValue = 2;
constexpr EFI_VARSTORE_ID kEfiStore = 2;
constexpr uint16_t kStandard = 0, kManufacturing = 1;

// Two settings: byte 1 of a driver's store, and byte 0 of the UEFI variable "Efi".
class Settings : public FormDriverTest {
 protected:
  // Byte 1 has no question. Tests look for its 21 to see that nothing but the question's own byte
  // was changed.
  Settings() { host::StoreVariable(u"Efi", kTestStoreGuid, {20, 21}); }

  // The second question is left open.
  Ifr Forms() {
    // The driver's question sits at offset 1, so 10 and 12 on either side of it show whether a
    // write or a default spilled over.
    driver.store = {10, 11, 12};
    // clang-format off
    return Ifr().Formset().Varstore(1, kDriverStoreGuid, "Nv", 3).EfiVarstore(kEfiStore, kTestStoreGuid, "Efi", 2).Form(1)
        .Numeric({.id = kDriverValue, .offset = 1}).Default(kStandard, 1).Default(kManufacturing, 2).End()
        .Numeric({.id = kEfiValue, .store = kEfiStore}).Default(kStandard, 3).Default(kManufacturing, 4);
    // clang-format on
  }

  void EnterSetup() { EnterSetup(Forms()); }
  void EnterSetup(const Ifr& forms, host::StringTable strings = {}) {
    Open(forms, strings);
    // The order matters: the cache takes the standard defaults as its fallback for stores it
    // cannot read, so the sets have to exist before it is loaded.
    ASSERT_EQ(LoadDefaultSets(), EFI_SUCCESS);
    ASSERT_EQ(LoadVariableCache(&*StdDefaultsCache), EFI_SUCCESS);
    // Writes made on the way into setup are forgotten here, so that a test sees just those of the
    // action it checks.
    host::VariableWrites().clear();
  }

  static void ChangeBoth() {
    SetCached(kDriverValue, 51);
    SetCached(kEfiValue, 52);
  }

  static Bytes StoredEfi() { return host::StoredVariable(u"Efi", kTestStoreGuid).value_or(Bytes{}); }
  // The pair is byte 1 of the driver's store and byte 0 of "Efi", both taken from the cache and
  // not from storage. A cached store that is too short makes at() throw instead of giving a wrong
  // value.
  static std::pair<int, int> Values() { return {CachedStore(kDriverValue).at(1), CachedStore(kEfiValue).at(0)}; }

  static void ChooseLanguage(uint16_t position) {
    ASSERT_EQ(SetVariableValue(VARIDX_LANGUAGE, 0, sizeof(position), &position), EFI_SUCCESS);
  }
};

TEST_F(Settings, ADiscardLeavesStorageAsItWas) {
  EnterSetup();
  ChangeBoth();
  SetResetOnExit(ResetReason::SettingNeedsReset);
  // With false no question is put to the user; Confirmation covers the call with true.
  EXPECT_EQ(LoadPreviousValues(false), EFI_SUCCESS);
  EXPECT_EQ(Values(), std::pair(11, 20));
  EXPECT_THAT(driver.routed, IsEmpty());
  EXPECT_THAT(StoredEfi(), ElementsAre(20, 21));
  EXPECT_FALSE(ResetOnExit);

  // A discard drops the reset that unsaved changes asked for. Once something was saved, the reset
  // belongs to the stored values too and has to outlast the discard.
  SetSavedSinceEntry(SaveEvent::Saved);
  SetResetOnExit(ResetReason::SavedToReset);
  EXPECT_EQ(LoadPreviousValues(false), EFI_SUCCESS);
  EXPECT_TRUE(ResetOnExit) << "what was saved still needs its reset";
}

TEST_F(Settings, ASavedValueHoldsAfterAReset) {
  Boot([this] {
    EnterSetup();
    ChangeBoth();
    SetResetOnExit(ResetReason::SettingNeedsReset);
    EXPECT_TRUE(SaveAllVariables());
    EXPECT_THAT(driver.store, ElementsAre(10, 51, 12));
    // The save also stores a 16-bit 1 in the variable found under a null store id. It has to be in
    // storage before the reset, since the next boot starts from there.
    const VariableRecord* pending = FindVariableByStoreId(nullptr);
    EXPECT_EQ(host::StoredValue<uint16_t>(pending->name, pending->guid), 1);
  });
  Boot([this] {
    EnterSetup();
    // Just byte 0 was changed. The 21 shows that the save wrote the rest of the variable back as
    // it was.
    EXPECT_THAT(CachedStore(kEfiValue), ElementsAre(52, 21));
  });
}

TEST_F(Settings, ADriverIsHandedAnUnchangedStoreAndMayRefuseIt) {
  EnterSetup();
  driver.routeStatus = EFI_WRITE_PROTECTED;
  // Nothing was changed, so the cache and the driver agree. The driver is still called once, but
  // its refusal loses no setting and the save counts as a success.
  EXPECT_TRUE(SaveAllVariables());
  EXPECT_THAT(driver.routed, testing::SizeIs(1));
}

TEST_F(Settings, ALostChangeIsReportedAndTheOthersAreSaved) {
  EnterSetup();
  ChangeBoth();
  driver.routeStatus = EFI_ABORTED;
  const SaveResult result = SaveAllVariables();
  EXPECT_FALSE(result);
  // Refused() is kept for saves that never started, because of a failing check or the user's
  // answer. Here the save ran and one store failed, so the result is false without being refused.
  EXPECT_FALSE(result.Refused());
  EXPECT_THAT(StoredEfi(), ElementsAre(52, 21));

  // The roles are swapped. "Efi" already holds 52 from the first save, so its lock costs nothing,
  // while the driver now takes the 51 that it turned down before.
  driver.routeStatus = EFI_SUCCESS;
  host::FailWritesOf(u"Efi", EFI_WRITE_PROTECTED);
  EXPECT_TRUE(SaveAllVariables()) << "the locked variable has no change to lose";
  EXPECT_EQ(driver.store[1], 51) << "the change stayed in the cache";
  // 53 differs from the stored 52, so the same lock now does lose a change and its status reaches
  // the caller.
  SetCached(kEfiValue, 53);
  EXPECT_EQ(SaveAllVariables().status, EFI_WRITE_PROTECTED);
}

TEST_F(Settings, ADriverWithoutStorageDoesNotSpoilTheSave) {
  driver.answer = u"";
  // EFI_NOT_FOUND from routing does not count as a lost change although the driver's value was
  // changed, unlike the EFI_ABORTED of the test above.
  driver.routeStatus = EFI_NOT_FOUND;
  EnterSetup();
  ChangeBoth();
  EXPECT_TRUE(SaveAllVariables());
}

TEST_F(Settings, AFailingCheckStopsTheSave) {
  RecordBoxes();
  // The value of the UEFI question picks the check: 52 trips the submit condition with string 4,
  // 53 the inconsistency condition with string 5, and 54 passes both.
  EnterSetup(Forms().NoSubmitIf(4).EqIdVal(kEfiValue, 52).End().InconsistentIf(5).EqIdVal(kEfiValue, 53),
             {{4, u"Not 52"}, {5, u"Not 53"}});
  bool announced = false;
  Event watch;
  // The flag is set when the signal for a coming save is sent. A refused save must not send it, or
  // listeners would act on a save that does not take place.
  EXPECT_EQ(watch.WatchProtocol(kBeforeSaveSignal, SetFlagNotify, &announced), EFI_SUCCESS);

  for (const uint8_t value : {52, 53}) {
    SetCached(kEfiValue, value);
    EXPECT_TRUE(SaveAllVariables().Refused());
  }
  EXPECT_THAT(boxes, ElementsAre(Box{u"Submit error", u"Not 52"}, Box{u"Inconsistency error", u"Not 53"}));
  EXPECT_THAT(host::VariableWrites(), IsEmpty());
  EXPECT_FALSE(announced);

  SetCached(kEfiValue, 54);
  EXPECT_TRUE(SaveAllVariables());
  EXPECT_TRUE(announced);
}

TEST_F(Settings, ADiscardTakesBackTheLanguageUnlessItWasSaved) {
  host::StoreValue(u"PlatformLangCodes", kGlobalVariableGuid, std::string("en-US;fr-FR;de-DE"));
  // The list gives the positions used below: en-US is 0, fr-FR is 1 and de-DE is 2. It has to
  // exist before a position can be chosen.
  BuildSetupLanguageList();
  EnterSetup();
  ChooseLanguage(1);
  // A chosen language goes to storage at once, unlike other settings, so a discard has to write
  // the old code back and not just reload the cache.
  EXPECT_EQ(LoadPreviousValues(false), EFI_SUCCESS);
  EXPECT_EQ(host::StoredVariable(u"PlatformLang"), host::ToBytes(std::string("en-US")));

  // After a save the language to go back to is the saved fr-FR, no longer the en-US found on
  // entry.
  ChooseLanguage(1);
  EXPECT_TRUE(SaveAllVariables());
  ChooseLanguage(2);
  EXPECT_EQ(LoadPreviousValues(false), EFI_SUCCESS);
  EXPECT_EQ(host::StoredVariable(u"PlatformLang"), host::ToBytes(std::string("fr-FR")));
}

TEST_F(Settings, DefaultsReplaceOnlyTheBytesOfQuestionsAndOnlyInTheCache) {
  EnterSetup();
  // A null message means that the user is not asked first.
  LoadDefaultValues(*MfgDefaultsCache, nullptr);
  EXPECT_EQ(Values(), std::pair(2, 4));
  LoadDefaultValues(*StdDefaultsCache, nullptr);
  // Bytes 0 and 2 of the driver's store keep 10 and 12, and just the question's byte changes from
  // 2 to 1.
  EXPECT_THAT(CachedStore(kDriverValue), ElementsAre(10, 1, 12));
  EXPECT_THAT(CachedStore(kEfiValue), ElementsAre(3, 21));
  EXPECT_TRUE(ResetOnExit);
  // The board refreshes its volatile key-store state after defaults; no setting reaches storage.
  EXPECT_THAT(host::VariableWrites(), Each(std::u16string(u"SecureVarPresent")));
}

TEST_F(Settings, DefaultsAlsoReachAVariableThatWasNeverStored) {
  host::StoreVariable(u"Efi", kTestStoreGuid, {});
  EnterSetup();
  EXPECT_EQ(CachedStore(kEfiValue).at(0), 3) << "from the fallback";
  // A discard reads storage without the fallback, so the entry ends up empty. That prepares the
  // next step, where a default has to make room for its byte first.
  EXPECT_EQ(LoadPreviousValues(false), EFI_SUCCESS);
  EXPECT_THAT(CachedStore(kEfiValue), IsEmpty());
  LoadDefaultValues(*MfgDefaultsCache, nullptr);
  EXPECT_EQ(CachedStore(kEfiValue).at(0), 4);
}

TEST_F(Settings, ADriverMaySupplyTheDefaultItself) {
  const Ifr::Question asked{.id = 7, .offset = 0, .flags = EFI_IFR_FLAG_CALLBACK};
  const Ifr::Question declined{.id = 8, .offset = 2, .flags = EFI_IFR_FLAG_CALLBACK};
  EnterSetup(
      Forms().End().Numeric(asked).Default(kManufacturing, 5).End().Numeric(declined).Default(kManufacturing, 6));
  driver.onCallback = [&](const FakeFormDriver::Call& call, EFI_IFR_TYPE_VALUE& value, auto&) {
    // The manufacturing set is being loaded, yet the driver is asked with the action for standard
    // defaults.
    EXPECT_EQ(call.action, EFI_BROWSER_ACTION_DEFAULT_STANDARD);
    // The value is filled in for both questions. For the declined one the returned status decides,
    // so its 77 is thrown away and the form's 6 is used.
    value.u8 = 77;
    return call.question == asked.id ? EFI_SUCCESS : EFI_UNSUPPORTED;
  };
  LoadDefaultValues(*MfgDefaultsCache, nullptr);
  // Byte 0 is the driver's 77 in place of the form's 5. Byte 1 is the form's 2, its question
  // having no callback flag, and byte 2 is the form's 6.
  EXPECT_THAT(CachedStore(kDriverValue), ElementsAre(77, 2, 6));
  EXPECT_FALSE(LoadingDefaults);
}

TEST_F(Settings, TheBoardsDefaultStoreOverridesTheFormsButNotThePasswords) {
  // The stored settings are all 0x55 and the board's record is all 1, so each byte of the result
  // tells its origin.
  Bytes engineSettings(sizeof(EngineSettings), 0x55);
  host::StoreVariable(u"OXAZULSetup", kEngineSettingsGuid, engineSettings, kStoredBootVariable);
  Bytes store = TestNvarRecord{u"Efi", kTestStoreGuid, {7, 8, 9}}.Bytes();
  host::Append(store, TestNvarRecord{u"Nv", kDriverStoreGuid, {6}}.Bytes());
  host::Append(store, TestNvarRecord{u"OXAZULSetup", kEngineSettingsGuid, Bytes(sizeof(EngineSettings), 1)}.Bytes());
  host::StoreVariable(u"StdDefaults", kDefaultStoresGuid, store);
  EnterSetup();

  const auto standard = [](uint32_t index) { return CopyOfBytes(StdDefaultsCache->Bytes(index)); };
  // The record replaces the entry together with its length, so the two-byte variable gets three
  // bytes of defaults.
  EXPECT_THAT(standard(Question(kEfiValue).variableIndex), ElementsAre(7, 8, 9));
  // A record may also be shorter than the store. Byte 0 comes from it, byte 1 from the form's
  // default and byte 2 from what the driver holds now.
  EXPECT_THAT(standard(Question(kDriverValue).variableIndex), ElementsAre(6, 1, 12));
  // Just the last byte is taken from the board here. The bytes before it keep the stored 0x55,
  // since loading defaults must not replace the passwords.
  engineSettings.back() = 1;
  EXPECT_THAT(standard(VARIDX_ENGINE_SETTINGS), testing::ElementsAreArray(engineSettings));
  // The store named "StdDefaults" feeds the standard set alone, so the manufacturing set still has
  // the form's 4.
  EXPECT_EQ(MfgDefaultsCache->Bytes(Question(kEfiValue).variableIndex)[0], 4);
}

TEST_F(Settings, TheFirstBootCreatesTheEngineSettingsFromTheirDefaults) {
  const Bytes defaults(sizeof(EngineSettings), 1);
  host::StoreVariable(u"StdDefaults", kDefaultStoresGuid,
                      TestNvarRecord{u"OXAZULSetup", kEngineSettingsGuid, defaults}.Bytes());
  EXPECT_EQ(FirstBootVariableInit(), EFI_SUCCESS);
  // With no settings stored there are no passwords to keep, and the board's record is taken whole.
  EXPECT_EQ(host::StoredVariable(u"OXAZULSetup", kEngineSettingsGuid), defaults);
  EXPECT_EQ(MfgDefaultsCache->Bytes(VARIDX_ENGINE_SETTINGS).size(), defaults.size());
}

TEST_F(Settings, UserDefaultsComeBackAfterAResetEvenAtOtherIndices) {
  Boot([this] {
    EnterSetup();
    ChangeBoth();
    EXPECT_EQ(SaveUserDefaults(), EFI_SUCCESS);
    // Saving user defaults stores the cached values as a set of their own and leaves the settings
    // in storage unchanged.
    EXPECT_THAT(StoredEfi(), ElementsAre(20, 21));
    // The write fails after a first one worked, so the error is returned while the second boot
    // still finds the earlier set.
    host::FailWritesOf(Variables()[VARIDX_USER_DEFAULTS].name, EFI_OUT_OF_RESOURCES);
    EXPECT_EQ(SaveUserDefaults(), EFI_OUT_OF_RESOURCES);
  });
  Boot([this] {
    // An extra variable shifts the list, so an index stored in the first boot may now mean another
    // variable. Records have to be matched by name and GUID.
    Publish(Ifr().Formset(kDriverStoreGuid).EfiVarstore(1, kTestStoreGuid, "New", 2).Form(9).Checkbox({.id = 9}));
    EnterSetup();
    RestoreUserDefaults();
    EXPECT_EQ(Values(), std::pair(51, 52));
    EXPECT_TRUE(ResetOnExit);
    // Restoring changes the cache alone; it takes a save to make the values last.
    EXPECT_THAT(host::VariableWrites(), IsEmpty());
  });
}

// The stored set outlives a firmware update, so its layout is fixed: a count, then for each variable its index, size,
// GUID and 40-character name, and its bytes.
TEST_F(Settings, UserDefaultsHoldEveryVariableButTheOrdersAndCounts) {
  EnterSetup();
  ChangeBoth();
  ASSERT_EQ(SaveUserDefaults(), EFI_SUCCESS);
  const Bytes set = host::StoredVariable(Variables()[VARIDX_USER_DEFAULTS].name, Variables()[VARIDX_USER_DEFAULTS].guid)
                        .value_or(Bytes{});

  ByteReader in(set);
  std::vector<uint32_t> indices;
  // The reader's failure flag ends the loop too, so that a wrong count cannot keep it running past
  // the end of the set.
  for (auto count = in.Read<uint32_t>(); count > 0 && !in.Failed(); --count) {
    const auto index = in.Read<uint32_t>();
    const auto size = in.Read<uint16_t>();
    const auto guid = in.Read<EFI_GUID>();
    const auto name = in.Read<std::array<CHAR16, kVariableNameCapacity>>();
    const ByteView value = in.Take(size);
    ASSERT_FALSE(in.Failed()) << "record " << indices.size();
    // The index comes from stored bytes and has to be checked before it is used on the list below.
    ASSERT_LT(index, Variables().size());
    EXPECT_EQ(guid, Variables()[index].guid) << index;
    EXPECT_EQ(std::u16string(name.data()), Variables()[index].name) << index;
    // The bytes are those of the cache, with the unsaved 51 and 52, and not those in storage.
    EXPECT_TRUE(SameBytes(value, VariableCache->Bytes(index))) << index;
    indices.push_back(index);
  }
  // Bytes left over would mean that the count is too small or a record is longer than its layout
  // says.
  EXPECT_EQ(in.TakeRest().size(), 0u);

  std::vector<uint32_t> expected;
  for (uint32_t index = 0; index < Variables().size(); ++index) {
    // The set cannot hold itself. The link table, the two boot orders and the two counts are left
    // out as well, and a new exception has to be added both here and in the code that saves the
    // set.
    const bool leftOut = index == VARIDX_USER_DEFAULTS || index == VARIDX_LINK_TABLE || index == VARIDX_BOOT_ORDER ||
                         index == VARIDX_LEGACY_DEV_ORDER || index == VARIDX_BOOT_OPTION_COUNT ||
                         index == VARIDX_BOOT_ENTRY_COUNT;
    if (!leftOut) expected.push_back(index);
  }
  EXPECT_EQ(indices, expected);
  ASSERT_GT(Variables().size(), VARIDX_DRIVER_ORDER) << "the passwords and the driver order are part of the set";
}

TEST_F(Settings, UserDefaultsThatAreCutShortAreRestoredUpToTheCut) {
  EnterSetup();
  // The test cuts the end of the set, so the UEFI variable has to be the last record in it. A
  // question or variable added behind it would break this premise.
  ASSERT_EQ(Question(kEfiValue).variableIndex, Variables().size() - 1);
  ChangeBoth();
  ASSERT_EQ(SaveUserDefaults(), EFI_SUCCESS);
  // The values go back to 11 and 20, so that whatever the restore brings in can be told from them.
  EXPECT_EQ(LoadPreviousValues(false), EFI_SUCCESS);

  VarCacheEntry set = GetCachedVariableCopy(VARIDX_USER_DEFAULTS);
  // The count now promises far more records than there are, so the restore has to stop at the end
  // of the bytes and not rely on it.
  WriteAt(set, 0, UINT32_MAX);
  VariableCache->Replace(VARIDX_USER_DEFAULTS, CopyOfBytes(ByteView(set).first(set.size() - 1)));
  RestoreUserDefaults();
  // The missing byte is the variable's second one. Its record is dropped whole, so byte 0 stays 20
  // although its 52 was still there, while the complete record of the driver counts.
  EXPECT_EQ(Values(), std::pair(51, 20));
}

// Both settings are changed, and the user is at the text console.
class Confirmation : public Settings {
 protected:
  Confirmation() {
    EXPECT_EQ(AllocateTextScreens(), EFI_SUCCESS);
    SetPostState(PostPhase::SetupRunning);
    EnterSetup();
    ChangeBoth();
  }

  void Answer(std::u16string question, host::Keyboard::Step key) {
    // The first step checks the screen at the moment when the dialog waits for a key, and the
    // second presses it. The question is captured by value because the script runs after this
    // method has returned.
    keyboard.Script({[=, this] { EXPECT_TRUE(console.Shows(question)) << console.Text(); }, key});
  }

  // Members are built before the constructor body runs, so the console and the keyboard exist by
  // the time the screens are allocated and setup is entered.
  host::TextConsole console{host::TextConsole::kMode100x31};
  host::Keyboard keyboard;
};

TEST_F(Confirmation, ADeclinedActionChangesNothing) {
  Answer(u"Save configuration and reset?", SCAN_ESC);
  EXPECT_TRUE(SaveChangesAndReset().Refused());
  Answer(u"Quit without saving?", SCAN_ESC);
  EXPECT_FALSE(DiscardChangesAndExit());
  Answer(u"Load Previous Values?", SCAN_ESC);
  EXPECT_EQ(LoadPreviousValues(true), 1u) << "the second button";
  keyboard.Script({SCAN_ESC});
  // A message passed here makes the call ask first. Escape then has to leave the values alone,
  // which the check of Values() below shows.
  LoadDefaultValues(*StdDefaultsCache, &GetEngineMessage(EngineMessage::LoadPreviousValues));

  // A dialog that never opened would leave keys in the script, so this proves that each of the
  // four questions was asked.
  EXPECT_TRUE(keyboard.Done());
  EXPECT_EQ(Values(), std::pair(51, 52));
  EXPECT_THAT(host::VariableWrites(), IsEmpty());
  EXPECT_FALSE(ResetOnExit || SavedSinceEntry);
}

TEST_F(Confirmation, OnlyASaveThatWorkedAsksForAResetAndADiscardKeepsIt) {
  host::FailWritesOf(u"Efi");
  keyboard.Script({host::kEnter});
  // Enter confirms, but the write fails. Resetting now would throw away the change that could not
  // be stored.
  EXPECT_FALSE(SaveChangesAndReset());
  EXPECT_FALSE(ResetOnExit);

  host::FailWritesOf(u"Efi", EFI_SUCCESS);
  keyboard.Script({host::kEnter});
  EXPECT_TRUE(SaveChangesAndReset());
  EXPECT_THAT(StoredEfi(), ElementsAre(52, 21));

  // One save keeps its reset through one discard. The first round still finds it, and the second,
  // with nothing saved in between, clears it. Both bring back the saved 52 and not the 20 from
  // before the save.
  for (const bool stillResets : {true, false}) {
    SetCached(kEfiValue, 53);
    keyboard.Script({host::kEnter});
    EXPECT_TRUE(DiscardChangesAndExit());
    EXPECT_EQ(Values(), std::pair(51, 52));
    EXPECT_EQ(ResetOnExit, stillResets);
  }
}

}  // namespace
