// The whole run from loading the driver to booting, through setup, when memory runs out anywhere or a variable that
// it reads holds junk.
#include <random>

#include "base/signal_guids.h"
#include "engine/boot/boot_options.h"
#include "engine/boot/option_kinds.h"
#include "forms/ifr/forms_package.h"
#include "screens/advanced/tabs.h"
#include "screens/dialogs/dialog_frame.h"
#include "tests/host/support/board_forms.h"
#include "tests/host/support/machine_fixture.h"
#include "tests/host/uefi/pointer.h"
#include "virtual-board/stand_ins.h"

namespace {

// Far longer than the keys take; within the host's own limit of virtual time.
constexpr auto kLongestRun = 5min;

class WholeRun : public MachineTest {
 protected:
  WholeRun() {
    EXPECT_EQ(vboard::InstallImageStore(), EFI_SUCCESS);
    InstallBoardForms();
    AddBootOption(1, "os");
    RecordSignal(kSetupEnterSignal, "setup");
  }

  // The user enters setup, then leaves it without saving by Esc and Enter, through the front page, and so also
  // dismisses any message on the way. Where memory was short for the question, Enter opens the control in focus
  // instead, and a second Esc closes it again.
  std::string EnterSetupAndLeave() {
    std::vector<host::Keyboard::Step> keys = {1s, SCAN_DELETE, 5s};
    for (int i = 0; i < 6; ++i) keys.insert(keys.end(), {SCAN_ESC, 1s, host::kEnter, 2s, SCAN_ESC, 1s});
    keyboard->Script(keys);
    if (EFI_ERROR(LoadDriver())) return "not loaded";
    std::optional<EFI_STATUS> result;
    const auto reset = host::RunUntilReset([&] { result = RunPost(kLongestRun); });
    const bool setup = std::find(events.begin(), events.end(), "setup") != events.end();
    const bool booted = !events.empty() && events.back() == "os";
    if (reset) return setup ? "reset from setup" : "reset";
    if (booted) return setup ? "booted after setup" : "booted without setup";
    if (result) return "handshake failed";
    // As when nothing can be booted: leaving setup comes back to it.
    if (setup) return "stays in setup";
    ADD_FAILURE() << "still running after " << kLongestRun / 1min << " minutes, and never in setup";
    return "hung";
  }

  host::Pointer pointer;
};

// Where setup once could not be left: the advanced frame, and its tabs, without memory.
constexpr size_t kOnceStuck[] = {1547, 1590, 1631};

// Where memory once ran short unseen or with no way out: the boot options listed at start-up, the forms taken from the
// HII database, the frame's widgets, and the dialog that asks whether to leave.
std::vector<const void*> OnceStuckWithin() {
  return {reinterpret_cast<const void*>(&EnumerateBootOptions), reinterpret_cast<const void*>(&ExportFormsPackage),
          reinterpret_cast<const void*>(&ShowStartPage), reinterpret_cast<const void*>(&BuildDialog)};
}

TEST_F(WholeRun, EndsInAnErrorOrAFallbackWhicheverAllocationFails) {
  Sweep(
      SweptFault::Allocation,
      [this](const auto& startFaults) {
        startFaults();
        const std::string ending = EnterSetupAndLeave();
        EXPECT_NE(ending, "stays in setup") << "Esc no longer leaves setup";
        return ending;
      },
      24, kOnceStuck, OnceStuckWithin());
}

// Memory ran short while the boot options were listed at start-up, and the user saves in setup with F10 and Enter:
// what is stored afterwards still holds every option, though setup showed only some. The order that setup edits and
// saves is the stored one, in which the numbers that it has no option for keep their places.
TEST_F(WholeRun, ASaveFromSetupKeepsTheOptionsThatMemoryWasShortToList) {
  AddBootOption(2, "other");
  const auto endings = Sweep(
      SweptFault::Allocation,
      [this](const auto& startFaults) {
        startFaults();
        bool incomplete = false, saved = false;
        OnSignal(kSetupEnterSignal, [&] { incomplete = !kBootOptions.Find(1) || !kBootOptions.Find(2); });
        OnSignal(kAfterSaveSignal, [&] { saved = true; });
        keyboard->Script({1s, SCAN_DELETE, 5s, SCAN_F10, 2s, host::kEnter, 5s});
        host::RunUntilReset([&] { RunPost(kLongestRun); });
        EXPECT_THAT(StoredOrder(), testing::ElementsAre(1, 2)) << (incomplete ? "listed in part" : "listed whole");
        EXPECT_TRUE(host::StoredVariable(u"Boot0002", kGlobalVariableGuid));
        if (!saved) return std::string("not saved");
        return std::string(incomplete ? "saved from a part" : "saved from the whole");
      },
      0, {}, {reinterpret_cast<const void*>(&EnumerateBootOptions)});
  EXPECT_TRUE(endings.contains("saved from a part")) << "memory running short never left an option out of the list";
}

// A way to damage a variable: what it holds, cut short or replaced by junk.
using Damage = host::Bytes (*)(host::Bytes, std::mt19937&);
constexpr Damage kDamages[] = {
    [](host::Bytes data, std::mt19937&) { return host::Bytes(data.begin(), data.begin() + 1); },
    [](host::Bytes data, std::mt19937&) { return host::Bytes(data.begin(), data.begin() + (data.size() + 1) / 2); },
    [](host::Bytes data, std::mt19937&) { return host::Bytes(data.begin(), data.end() - (data.size() > 1)); },
    [](host::Bytes data, std::mt19937& random) {
      for (uint8_t& byte : data) byte = random();
      return data;
    },
    [](host::Bytes, std::mt19937& random) {
      host::Bytes junk(1 + random() % 600);
      for (uint8_t& byte : junk) byte = random();
      return junk;
    },
};

using VariableKey = std::pair<std::u16string, EFI_GUID>;

// A list of variables as a copy of the process can hand it back: GUID, length of the name, name.
std::string Listed(const std::vector<VariableKey>& variables) {
  std::string listed;
  for (const auto& [name, guid] : variables) {
    const uint32_t length = name.size() * sizeof(CHAR16);
    listed.append(reinterpret_cast<const char*>(&guid), sizeof(guid));
    listed.append(reinterpret_cast<const char*>(&length), sizeof(length));
    listed.append(reinterpret_cast<const char*>(name.data()), length);
  }
  return listed;
}

std::vector<VariableKey> Unlisted(std::string_view listed) {
  std::vector<VariableKey> variables;
  const auto take = [&](void* data, size_t size) { listed.remove_prefix(listed.copy(static_cast<char*>(data), size)); };
  while (!listed.empty()) {
    VariableKey variable;
    uint32_t length = 0;
    take(&variable.second, sizeof(EFI_GUID));
    take(&length, sizeof(length));
    variable.first.resize(length / sizeof(CHAR16));
    take(variable.first.data(), length);
    variables.push_back(std::move(variable));
  }
  return variables;
}

TEST_F(WholeRun, ReachesSetupOrBootsWhateverAVariableThatItReadsHolds) {
  // Every variable that a run reads, once each.
  const auto listed = InChild([this] {
    EnterSetupAndLeave();
    std::vector<VariableKey> read;
    for (const VariableKey& each : host::VariableReads()) {
      if (std::find(read.begin(), read.end(), each) == read.end()) read.push_back(each);
    }
    return Listed(read);
  });
  ASSERT_TRUE(listed);
  const auto variables = Unlisted(*listed);
  ASSERT_GT(variables.size(), 20u);
  ForEachCase(variables.size() * std::size(kDamages), 40, [&](size_t number) {
    const auto& [name, guid] = variables[(number - 1) / std::size(kDamages)];
    std::mt19937 random(number);
    const std::optional<host::Bytes> held = host::StoredVariable(name, guid);
    const host::Bytes junk(16, 0x5A);
    host::Bytes damaged = kDamages[(number - 1) % std::size(kDamages)](held ? *held : junk, random);
    // Junk where the passwords are is a password, which rightly stops the user at POST.
    if (name == kEngineSettingsName && held && damaged.size() >= sizeof(EngineSettings)) {
      const size_t passwords = offsetof(EngineSettings, userPassword);
      std::copy_n(held->begin() + passwords, 2 * sizeof(EngineSettings::userPassword), damaged.begin() + passwords);
    }
    host::StoreVariable(name, guid, damaged, held ? host::StoredAttributes(name, guid) : kStoredRuntimeVariable);
    SCOPED_TRACE(host::ToUtf8(name) + " damaged in the way " + std::to_string((number - 1) % std::size(kDamages)));
    const std::string ending = EnterSetupAndLeave();
    EXPECT_TRUE(ending.find("setup") != std::string::npos || ending.starts_with("booted")) << ending;
    return ending;
  });
}

}  // namespace
