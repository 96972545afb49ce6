// A save that runs out of memory or meets a failing write, at every step: each setting is kept whole, old or new,
// and the user is never told that a failed save succeeded.
#include <map>

#include "engine/passwords/passwords.h"
#include "forms/records/setup_data.h"
#include "tests/host/support/setup_fixture.h"

namespace {

constexpr std::u16string_view kError = u"ERROR";
constexpr EFI_GUID kBoardGuid = "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"_guid;

using Key = std::pair<std::u16string, EFI_GUID>;
struct KeyOrder {
  bool operator()(const Key& a, const Key& b) const {
    return a.first != b.first ? a.first < b.first : memcmp(&a.second, &b.second, sizeof(EFI_GUID)) < 0;
  }
};
using Contents = std::map<Key, host::Bytes, KeyOrder>;

Contents ContentsOf(const std::vector<host::Variable>& variables) {
  Contents contents;
  for (const host::Variable& each : variables) {
    if (each.attributes & EFI_VARIABLE_NON_VOLATILE) contents[{each.name, each.guid}] = each.data;
  }
  return contents;
}

std::optional<host::Bytes> Find(const Contents& contents, const Key& key) {
  const auto found = contents.find(key);
  return found != contents.end() ? std::optional(found->second) : std::nullopt;
}

class FailedSave : public SetupTest {
 protected:
  // Changes in three stores: the board driver's, the program's own and a global one.
  const std::vector<Key> changed = {
      {u"Setup", kBoardGuid}, {kEngineSettingsName, kEngineSettingsGuid}, {u"Timeout", kGlobalVariableGuid}};

  FailedSave() { AddBootOption(1, "os"); }

  // Setup with a change in each of them; the store as it is then.
  Contents ChangeSettings() {
    EnterSetup();
    Change(u"Fast Boot", uint8_t{1});
    Change(u"Boot Logo", uint8_t{0});
    Change(u"Wait for a Key (s)", uint16_t{7});
    return ContentsOf(host::AllVariables());
  }

  void SaveWithF10() {
    Press(SCAN_F10);
    if (!ProgramHasEnded()) Press(host::kEnter);
  }

  // What a save without a fault leaves. Setup runs beside the test, which a copy of the process cannot take along,
  // so each copy enters it afresh.
  Contents Saved() {
    const auto saved = InChild([this] {
      ChangeSettings();
      SaveWithF10();
      EXPECT_TRUE(reset) << "the save without a fault did not end in a reset";
      return host::SaveNonVolatileVariables();
    });
    EXPECT_TRUE(saved);
    return saved ? ContentsOf(host::ReadSavedVariables(*saved)) : Contents{};
  }

  std::map<std::string, size_t> SweepTheSave(SweptFault fault, size_t samples) {
    after = Saved();
    return Sweep(
        fault,
        [this](const auto& startFaults) {
          before = ChangeSettings();
          for (const Key& key : changed) EXPECT_NE(Find(before, key), Find(after, key)) << host::ToUtf8(key.first);
          startFaults();
          return SaveAndJudge();
        },
        samples);
  }

  // Saves with the fault armed, and judges what the user saw against what the store holds.
  std::string SaveAndJudge() {
    SaveWithF10();
    const bool errorShown = !ProgramHasEnded() && Shows(kError);
    const Contents now = ContentsOf(host::AllVariables());
    std::map<Key, bool, KeyOrder> keys;
    for (const Contents* each : {&std::as_const(before), &std::as_const(after), &now}) {
      for (const auto& [key, data] : *each) keys[key] = true;
    }
    for (const auto& [key, unused] : keys) {
      const auto held = Find(now, key);
      EXPECT_TRUE(held == Find(before, key) || held == Find(after, key)) << host::ToUtf8(key.first) << " is damaged";
    }
    const size_t saved = std::count_if(changed.begin(), changed.end(),
                                       [&](const Key& key) { return Find(now, key) == Find(after, key); });
    if (reset) {
      EXPECT_EQ(saved, changed.size()) << "a reset after a save that did not store everything";
      return "saved and reset";
    }
    if (errorShown) return saved == 0 ? "error shown, nothing stored" : "error shown, some stored";
    EXPECT_EQ(saved, 0u) << "some settings were stored, and neither a reset nor an error followed";
    return "nothing stored, nothing claimed";
  }

  Contents before, after;  // the non-volatile variables, and what a save without a fault leaves
};

TEST_F(FailedSave, KeepsEachSettingWholeAndSaysSoWhenAnAllocationFails) { SweepTheSave(SweptFault::Allocation, 24); }

TEST_F(FailedSave, KeepsEachSettingWholeAndSaysSoWhenAWriteFails) {
  // Every write of the save is failed in turn, so the writes of the settings themselves are among them.
  EXPECT_TRUE(SweepTheSave(SweptFault::VariableWrite, 100).contains("error shown, some stored"));
}

}  // namespace
