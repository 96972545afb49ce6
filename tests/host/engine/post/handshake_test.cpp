// From the driver's entry to the operating system.
#include "engine/post/handshake.h"

#include "base/signal_guids.h"
#include "engine/boot/boot_options.h"
#include "engine/post/boot_flow.h"
#include "engine/post/boot_loop.h"
#include "forms/variables/variable_cache.h"
#include "platform/partners/cmos_failure.h"
#include "platform/partners/fast_boot.h"
#include "tests/host/support/fake_legacy_bios.h"
#include "tests/host/support/machine_fixture.h"
#include "tests/host/uefi/hardware.h"
#include "tests/host/uefi/images.h"
#include "tools/setup_data/board.h"

namespace {

using testing::ElementsAre;

class Handshake : public MachineTest {
 protected:
  Handshake() {
    SetQuietBoot(QuietBootMode::Off);
    // Setup takes the request when it runs.
    OnSignal(kSetupExitSignal, [this] {
      events.push_back(PostState == PostPhase::BootMenuRequested ? "menu" : "setup");
      SetEnterSetupRequested(SetupRequest::SetupEntered);
    });
  }

  // Loads the driver on setup data that holds just the given form.
  static void LoadDriverWithPage(uint16_t formsetClass, EFI_FORM_ID form) {
    ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
    setup_data::Content content = setup_data::BoardContent();
    content.formsets.push_back({{kBoardFormsetGuid, formsetClass, 0}});
    content.pages.push_back({{.formsetIndex = static_cast<uint16_t>(content.formsets.size() - 1), .formId = form}});
    setup_data::Install(content);
  }

  void PrepareFastBoot() {
    EXPECT_EQ(WriteBootFlowVariable(BootFlow::FastBoot), EFI_SUCCESS);
    AddBootOption(1, "os");
    host::Implement(fastBoot.Launch, [this] {
      events.push_back("fast");
      return EFI_DEVICE_ERROR;
    });
    host::Install(&fastBoot);
  }

  static int64_t Seconds() { return std::chrono::round<std::chrono::seconds>(host::Now()).count(); }

  FastBootProtocol fastBoot{};
};

TEST_F(Handshake, WaitsForTheTimeoutAndBoots) {
  AddBootOption(1, "os");
  RecordSignal(kCmosCheckSignal, "cmos");
  RecordSignal(kBeforeKeyWaitSignal, "wait");
  RecordSignal(kAfterKeyWaitSignal, "waited");
  const std::pair<std::optional<uint16_t>, int64_t> cases[] = {{3, 3}, {0, 0}, {std::nullopt, 10}};
  for (const auto& test : cases) {
    host::StoreVariable(u"Timeout", kGlobalVariableGuid, test.first ? host::ToBytes(*test.first) : host::Bytes{});
    Boot([&] {
      RunPost();
      EXPECT_THAT(events, ElementsAre("cmos", "wait", "waited", "os"));
      EXPECT_EQ(Seconds(), test.second);
    });
    EXPECT_EQ(host::StoredValue<uint16_t>(u"Timeout"), test.second);
  }
}

TEST_F(Handshake, VeryLongTimeoutsDoNotWrapAndTheLongestNeverEnds) {
  AddBootOption(1, "os");
  host::SetTimeLimit(100h);
  for (const uint16_t seconds : {7000, 0xFFFF}) {
    Boot([&] {
      SetTimeout(seconds);
      keyboard->Script({[&] { host::Advance(6550s); }, [&] { events.push_back("waiting"); }, [&] { host::Advance(4s); },
                        [&] { events.push_back("waiting"); }, SCAN_DELETE});
      RunPost(100h);
      if (seconds == 7000) {
        EXPECT_THAT(events, ElementsAre("waiting", "os"));
      } else {
        EXPECT_THAT(events, ElementsAre("waiting", "waiting", "setup", "os"));
      }
    });
  }
}

TEST_F(Handshake, BootNextIsDeletedAndStartedBeforeTheOrder) {
  AddBootOption(1, "a");
  AddBootOption(2, "b", EFI_SUCCESS);
  OnSignal(kBeforeBootSignal, [&] { events.push_back(host::StoredVariable(u"BootNext") ? "next" : "no next"); });
  Boot([&] {
    host::StoreValue(u"BootNext", kGlobalVariableGuid, uint16_t{2});
    RunPost();
    EXPECT_THAT(events, ElementsAre("no next", "b", "no next", "a"));
  });
  Boot([&] {
    host::StoreValue(u"BootNext", kGlobalVariableGuid, uint32_t{2});
    RunPost();
    EXPECT_THAT(events, ElementsAre("next", "a"));
  });
}

TEST_F(Handshake, WhenEveryOptionFailsSetupIsEnteredAndWithoutSetupAKeyIsAwaited) {
  AddBootOption(1, "a", EFI_LOAD_ERROR);
  AddBootOption(2, "off", std::nullopt, 0);
  AddBootOption(3, "b", EFI_SUCCESS);
  RecordSignal(kFirstBootAttemptedSignal, "first");
  host::After(20s, [&] {
    EXPECT_THAT(events, ElementsAre("a", "first", "b", "setup"));
    EXPECT_TRUE(console->Shows(u"No option to boot to."));
    keyboard->Press(u' ');
  });
  RunPost();
  EXPECT_THAT(events, ElementsAre("a", "first", "b", "setup", "a", "b", "setup"));
}

// A switched-off option ends the run of those that are tried, and a hidden one behind it is no way round that.
TEST_F(Handshake, NothingBehindASwitchedOffOptionIsStarted) {
  AddBootOption(1, "a", EFI_LOAD_ERROR);
  AddBootOption(2, "off", EFI_SUCCESS, 0);
  AddBootOption(3, "hidden", EFI_SUCCESS, LOAD_OPTION_ACTIVE | LOAD_OPTION_HIDDEN);
  host::After(20s, [&] {
    EXPECT_THAT(events, ElementsAre("a", "setup"));
    keyboard->Press(u' ');
  });
  RunPost();
  EXPECT_THAT(events, ElementsAre("a", "setup", "a", "setup"));
}

TEST_F(Handshake, ALegacyGroupWhoseFirstDeviceIsDisabledIsSkipped) {
  FakeLegacyBios bios;
  const uint16_t disk = bios.AddDevice(BBS_HARDDISK, "disk");
  StoreBootOption(1, {u"Hard Drive", LegacyPath(BBS_HARDDISK)});
  StoreOrder({1});
  AddBootOption(2, "os");
  for (const uint16_t entry : {disk, static_cast<uint16_t>(disk | 0xFF00)}) {
    StoreLegacyOrder({{BBS_HARDDISK, {entry}}});
    StoreOrder({1, 2});
    Boot([&] {
      RunPost();
      EXPECT_EQ(bios.boots.size(), entry == disk ? 1u : 0u);
      EXPECT_THAT(events, ElementsAre("os"));
    });
  }
}

TEST_F(Handshake, AUserIsKeptOutOfSetupAndFallsBackToTheLegacyBios) {
  FakeLegacyBios bios;
  AddBootOption(1, "a", EFI_LOAD_ERROR);
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
  AccessLevel = Access::User;
  keyboard->Press(SCAN_DELETE);
  RunPost();
  EXPECT_THAT(events, ElementsAre("a"));
  EXPECT_EQ(bios.boots.size(), 1u);
}

TEST_F(Handshake, ANestedCallRunsSetupOnceAndReturns) {
  const host::DevicePath path = host::DevicePath().Pci(3).File(u"\\tool.efi");
  host::AddImage(path, [&](EFI_HANDLE) {
    IgnoreStatus(Post().PostManagerHandshake(), "the test checks what the call leaves behind");
    EXPECT_EQ(HandshakeNesting, 1u);
    EXPECT_TRUE(InPost && !InSetup);
    return EFI_SUCCESS;
  });
  StoreBootOption(1, {u"Tool", path});
  StoreOrder({1});
  AddBootOption(2, "os");
  RecordSignal(kBeforeKeyWaitSignal, "wait");
  RunPost();
  EXPECT_THAT(events, ElementsAre("wait", "setup", "os"));
}

TEST_F(Handshake, MissingEngineSettingsAreCreatedBeforeBooting) {
  host::StoreVariable(kEngineSettingsName, kEngineSettingsGuid, host::Bytes(80), kStoredBootVariable);
  AddBootOption(1, "os");
  RunPost();
  EXPECT_THAT(events, ElementsAre("os"));
  EXPECT_EQ(host::StoredVariable(kEngineSettingsName, kEngineSettingsGuid)->size(), 81u);
}

TEST_F(Handshake, TheOperatingSystemsRequestOpensSetupOnceWithoutWaiting) {
  AddBootOption(1, "os");
  host::StoreValue(u"OsIndications", kGlobalVariableGuid, uint64_t{0x41});
  for (const bool requested : {true, false}) {
    Boot([&] {
      LoadDriverWithPage(1, 10004);
      RunPost();
      EXPECT_EQ(events.front(), requested ? "setup" : "os");
      EXPECT_EQ(Seconds(), requested ? 0 : 3);
      EXPECT_EQ(FirstSetupPage.has_value(), requested);
    });
    EXPECT_EQ(host::StoredValue<uint64_t>(u"OsIndications"), 0x40u);
  }
}

TEST_F(Handshake, AnUpdateRequestOpensSetup) {
  AddBootOption(1, "os");
  host::StoreValue(kEnterUpdateName, kEnterUpdateGuid, uint8_t{1});
  LoadDriverWithPage(1, 10004);
  RunPost();
  EXPECT_THAT(events, ElementsAre("setup", "os"));
  EXPECT_EQ(ReadBootFlowVariable(), BootFlow::UpdateUtility);
}

TEST_F(Handshake, TheTpmDriversFlowComesFirstAndCanForbidBooting) {
  constexpr EFI_GUID kTpmGuid = "B6460A49-0AC1-484F-AE58-F16EB239DB3D"_guid;
  AddBootOption(1, "os");
  for (const BootFlow flow : {BootFlow::Normal, BootFlow::StayInSetup}) {
    Boot([&] {
      host::StoreValue(u"TPMBootFlow", kTpmGuid, flow);
      EXPECT_EQ(WriteBootFlowVariable(BootFlow::BootMenu), EFI_SUCCESS);
      LoadDriverWithPage(0xF00C, 1);
      keyboard->Script({1s, u' ', 1s, u' '});
      RunPost();
      if (flow == BootFlow::Normal) {
        EXPECT_THAT(events, ElementsAre("menu", "os"));
      } else {
        EXPECT_THAT(events, testing::AllOf(testing::Each("setup"), testing::SizeIs(testing::Ge(3))));
      }
    });
  }
}

TEST_F(Handshake, TheNoBootFlowWaitsForTheSetupKey) {
  EXPECT_EQ(WriteBootFlowVariable(BootFlow::NoBoot), EFI_SUCCESS);
  host::After(5s, [&] { keyboard->Press(u'x'); });
  host::After(6s, [&] {
    EXPECT_THAT(console->Text(), testing::ContainsRegex("No option to boot to.*No option to boot to"));
    EXPECT_THAT(events, ElementsAre());
    keyboard->Press(SCAN_DELETE);
  });
  RunPost();
  EXPECT_THAT(events, ElementsAre("setup"));
}

TEST_F(Handshake, FastBootMakesOneAttemptWithoutWaitingAndAFullBootCanFollow) {
  PrepareFastBoot();
  EXPECT_EQ(RunPost(), EFI_DEVICE_ERROR);
  EXPECT_EQ(Seconds(), 0);
  EXPECT_EQ(HandshakeNesting, 0u);
  RunPost();
  EXPECT_THAT(events, ElementsAre("fast", "os"));
}

TEST_F(Handshake, FastBootIsCalledOffByAHeldKeyAPasswordOrBootNext) {
  PrepareFastBoot();
  const std::function<void()> causes[] = {
      [&] {
        host::Hardware().ports[0x64] = 0x15;
        host::After(300ms, [&] { keyboard->Press(SCAN_DELETE); });
      },
      [&] {
        ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
        SetPasswords(u"abc", u"");
        RefreshCachedVariable(VARIDX_ENGINE_SETTINGS);
      },
      [&] { host::StoreValue(u"BootNext", kGlobalVariableGuid, uint16_t{1}); },
  };
  for (const auto& cause : causes) {
    Boot([&] {
      SetPasswords(u"", u"");
      EXPECT_EQ(WriteBootFlowVariable(BootFlow::FastBoot), EFI_SUCCESS);
      cause();
      EXPECT_EQ(RunPost(), EFI_UNSUPPORTED);
      EXPECT_THAT(events, ElementsAre());
      EXPECT_EQ(ReadBootFlowVariable(), BootFlow::Normal);
      EXPECT_FALSE(host::StoredVariable(u"BootNext"));
      EXPECT_EQ(EnterSetupRequested, &cause == causes);
      EXPECT_EQ(host::Hardware().WritesTo(0x80), &cause == causes ? host::Bytes{0x15} : host::Bytes{});
    });
  }
}

TEST_F(Handshake, FastBootWithoutAKeyboardLeavesThePasswordToTheFullBoot) {
  PrepareFastBoot();
  SetPasswords(u"abc", u"");
  keyboard.reset();
  EXPECT_EQ(RunPost(), EFI_UNSUPPORTED);
  EXPECT_THAT(events, ElementsAre());
  EXPECT_EQ(ReadBootFlowVariable(), BootFlow::Normal);
}

TEST_F(Handshake, ALackOfMemoryDoesNotWipeTheOperatingSystemsRequests) {
  host::StoreValue(u"OsIndications", kGlobalVariableGuid, uint64_t{0x40});
  ForEachFailedAllocation([] {
    IgnoreStatus(CheckBootToSetupRequest(), "the test checks what the call leaves behind");
    EXPECT_EQ(host::StoredValue<uint64_t>(u"OsIndications"), 0x40u);
  });
}

TEST_F(Handshake, OptionsThatMemoryWasShortToListAreListedAgainBeforeBooting) {
  AddBootOption(1, "os");
  AddBootOption(2, "other");
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
  for (size_t nth = 1;; ++nth) {
    const auto ending = InChild([&] {
      EXPECT_EQ(LoadVariableCache(), EFI_SUCCESS);
      host::FailAllocation(nth);
      IgnoreStatus(EnumerateBootOptions(), "the test checks what the call leaves behind");
      if (!host::AllocationFailed()) return std::string("listed whole");
      host::FailAllocation(0);
      host::RunUntilStopped([] { IgnoreStatus(RunSetupAndBootLoop(), "the test checks what the call leaves behind"); });
      return events.empty() ? std::string("nothing booted") : events.front();
    });
    ASSERT_TRUE(ending) << "with allocation " << nth << " failing";
    if (*ending == "listed whole") break;
    EXPECT_EQ(*ending, "os") << "with allocation " << nth << " failing";
  }
}

TEST_F(Handshake, LostSettingsAndFailedTuningArePutToTheUser) {
  constexpr EFI_GUID kFlagGuid = "C89DC9C7-5105-472C-A743-B1621E142B41"_guid;
  struct Case {
    bool lost, tuningFailed, fast;
    EFI_STATUS answer;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {false, false, false, 0, {"notify", "os"}},
      {true, false, false, 0, {"notify", "query", "os"}},
      {true, false, false, CmosFailureProtocol::kEnterSetup, {"notify", "query", "setup", "os"}},
      {false, true, false, CmosFailureProtocol::kEnterSetup, {"notify", "query", "setup", "os"}},
      {true, false, true, 0, {"fast"}},
      {false, true, true, CmosFailureProtocol::kEnterSetup, {"query", "setup", "os"}},
  };
  PrepareFastBoot();
  for (const Case& test : cases) {
    Boot([&] {
      CmosFailureProtocol failure{.SettingsLost = test.lost};
      CmosFailureCheckProtocol check{};
      host::Implement(failure.Notify, [&] { events.push_back("notify"); });
      host::Implement(failure.Query, [&](uint8_t*) { return events.push_back("query"), test.answer; });
      host::Implement(check.Check, [](auto*) { return EFI_SUCCESS; });
      host::Install(&failure);
      host::Install(&check);
      host::Bytes settings(441);
      settings[352] = 0x0B;
      settings[353] = test.tuningFailed;
      host::StoreVariable(u"Setup", kSetupVariableGuid, settings);
      host::StoreVariable(u"CMOSfailflag", kFlagGuid, {7, 1});
      EXPECT_EQ(WriteBootFlowVariable(test.fast ? BootFlow::FastBoot : BootFlow::Normal), EFI_SUCCESS);

      RunPost();
      EXPECT_EQ(events, test.events);
      const bool asked = std::count(events.begin(), events.end(), "query");
      EXPECT_EQ(host::StoredVariable(u"CMOSfailflag", kFlagGuid), (host::Bytes{7, !asked}));
    });
  }
}

}  // namespace
