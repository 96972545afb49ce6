/*
 * Loads the engine as a driver and checks what it publishes, when its POST screen comes up and
 * what a failed load leaves behind. The fixture starts without display, console or keyboard, and
 * the tests add them before or after LoadDriver to try different orders of arrival. RunPost
 * carries on through the handshake to the boot option, which adds "os" to events. Failure tests
 * count the open events just before loading and compare afterwards.
 */
#include "engine/startup.h"

#include "base/signal_guids.h"
#include "engine/console_watch.h"
#include "engine/hook_table.h"
#include "forms/records/setup_data.h"
#include "platform/partners/timeline.h"
#include "platform/protocol.h"
#include "string_ids.h"
#include "tests/host/support/machine_fixture.h"
#include "tests/host/uefi/events.h"
#include "tests/host/uefi/hii.h"
#include "tests/host/uefi/status_codes.h"
#include "virtual-board/console/console.h"

namespace {

// MarkStep is called through a plain function pointer and cannot capture anything, so it finds its
// list here. The pointer has to be set before the timeline is installed and refers to the
// fixture's events, so it is valid only during that test.
std::vector<std::string>* gMarkedSteps;

EFIAPI void MarkStep(const char* step) { gMarkedSteps->push_back(step); }

class Startup : public MachineTest {
 protected:
  Startup() : MachineTest(Consoles::Absent) {}

  // A failed load must have withdrawn its protocols, closed its events and dropped its strings.
  // The count has to be taken after the test's own preparations, or their events would look like
  // leaks.
  static void ExpectNothingLeftBehind(size_t eventsBefore) {
    for (const EFI_GUID& protocol : {PostManagerProtocol::kGuid, PostServicesProtocol::kGuid,
                                     ScreenChangeNotifyProtocol::kGuid, EFI_FORM_BROWSER2_PROTOCOL::kGuid}) {
      EXPECT_THAT(host::HandlesOf(protocol), testing::IsEmpty());
    }
    EXPECT_EQ(host::OpenEventCount(), eventsBefore);
    EXPECT_EQ(EngineHiiHandle, nullptr);
  }
};

TEST_F(Startup, PublishesItsProtocolsAndStrings) {
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
  for (const EFI_GUID& protocol :
       {PostManagerProtocol::kGuid, ScreenChangeNotifyProtocol::kGuid, EFI_FORM_BROWSER2_PROTOCOL::kGuid}) {
    EXPECT_THAT(host::HandlesOf(protocol), testing::ElementsAre(EngineProtocolHandle));
  }
  EXPECT_NE(LocateProtocol<PostServicesProtocol>(), nullptr);
  EXPECT_EQ(host::HiiString(EngineHiiHandle, STR_ENTERING_BOOT_MENU), u"Entering Boot Menu...");
  EXPECT_EQ(SetupTitleRecord().secondLine, STR_VERSION_LINE);
  EXPECT_EQ(host::StoredValue<uint64_t>(u"OsIndicationsSupported"), 1u);
  EXPECT_EQ(host::StoredValue<uint64_t>(u"OsIndications"), 0u);
}

TEST_F(Startup, MissingOrUnsoundSetupDataFailsCleanly) {
  for (const size_t size : {0, 100}) {
    Boot([&] {
      host::FirmwareVolume other;
      other.AddSection(kGlobalVariableGuid, EFI_SECTION_RAW, {1});
      // A size of 0 leaves the section out, which gives EFI_NOT_FOUND. The 100 bytes of 0xEE are
      // found but make no sound data, which gives EFI_VOLUME_CORRUPTED.
      if (size) other.AddSubtypeSection(kGlobalVariableGuid, kSetupDataGuid, host::Bytes(size, 0xEE));
      other.HoldProgram(kGlobalVariableGuid);
      const size_t events = host::OpenEventCount();
      EXPECT_EQ(LoadDriver(), size ? EFI_VOLUME_CORRUPTED : EFI_NOT_FOUND);
      ExpectNothingLeftBehind(events);
    });
  }
}

TEST_F(Startup, AFailedNotificationLeavesNothingPointingIntoTheImage) {
  // The copy keeps the real function, so the replacement can pass calls on to it. Going through
  // gBS instead would call the replacement again without end.
  const EFI_BOOT_SERVICES firmware = *gBS;
  int calls = 0;
  host::Implement(gBS->RegisterProtocolNotify, [&](const EFI_GUID* protocol, EFI_EVENT event, void** key) {
    // Five registrations succeed before the sixth fails, so there is something to undo.
    return ++calls == 6 ? EFI_OUT_OF_RESOURCES : firmware.RegisterProtocolNotify(protocol, event, key);
  });
  const size_t events = host::OpenEventCount();
  EXPECT_EQ(LoadDriver(), EFI_OUT_OF_RESOURCES);
  ExpectNothingLeftBehind(events);
}

TEST_F(Startup, SurvivesRunningOutOfMemoryOnTheWayToTheTextScreen) {
  SetQuietBoot(QuietBootMode::Off);
  display.emplace(std::vector<host::Display::Resolution>{{80, 60}});
  console.emplace();
  keyboard.emplace();
  ASSERT_EQ(vboard::InstallConsoleControl(), EFI_SUCCESS);
  // The steps widen as nth grows (1, 2, 4, 7, 11, 17, 26), which tries early failures closely and
  // later ones in samples. A load that succeeds in spite of a failure is accepted, and one that
  // fails must clean up.
  for (size_t nth = 1; nth < 500; nth += 1 + nth / 2) {
    Boot([nth] {
      const size_t events = host::OpenEventCount();
      host::FailAllocationsFrom(nth);
      if (EFI_ERROR(LoadDriver())) ExpectNothingLeftBehind(events);
    });
  }
}

TEST_F(Startup, PostScreenStartsWithTheLastConsoleThatItNeeds) {
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
  console.emplace();
  ASSERT_EQ(vboard::InstallConsoleControl(), EFI_SUCCESS);
  // A graphics output with nothing in it, on a device that is no display, must not start the
  // screen. The phase moves on when the real display arrives.
  const EFI_GRAPHICS_OUTPUT_PROTOCOL withoutDevice{};
  host::Device splitter;
  splitter.Install(&withoutDevice);
  EXPECT_EQ(PostState, PostPhase::Loaded);
  splitter.Unplug();

  display.emplace();
  EXPECT_EQ(PostState, PostPhase::LogoScreen);
  EXPECT_GT(LitArea().width, 0u);

  // Keys are polled from the moment that there is a keyboard, long before the handshake.
  keyboard.emplace();
  keyboard->Press(SCAN_F2);
  // No handshake has run. Letting just over half a second pass must be enough for the key to be
  // noticed.
  host::Advance(501ms);
  EXPECT_TRUE(EnterSetupRequested);
}

TEST_F(Startup, WithoutConsoleControlOrDisplayTheHandshakeStartsThePostScreen) {
  console.emplace();
  keyboard.emplace();
  AddBootOption(1, "os");
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
  EXPECT_EQ(console->Text(), "");
  // The step runs a second into POST and puts what it sees into the same list as the boot option,
  // so the list proves that the screen was drawn before the option started.
  keyboard->Script({1s, [&] { events.push_back(console->Shows(u"2.17.1246") ? "text screen" : "blank"); }});
  RunPost();
  EXPECT_THAT(events, testing::ElementsAre("text screen", "os"));
}

TEST_F(Startup, MarksEachStepOfPowerOnWhenTheBoardAsksForATimeline) {
  gMarkedSteps = &events;
  TimelineProtocol timeline{.Mark = MarkStep};
  ASSERT_EQ(InstallProtocol(&timeline), EFI_SUCCESS);
  display.emplace();
  console.emplace();
  keyboard.emplace();
  ASSERT_EQ(vboard::InstallConsoleControl(), EFI_SUCCESS);
  SetTimeout(0);
  AddBootOption(1, "os");
  RunPost();
  EXPECT_THAT(events, testing::ElementsAre("entry", "strings registered", "setup data indexed", "variable cache loaded",
                                           "protocols installed", "consoles ready", "POST screen drawn", "handshake",
                                           "boot options enumerated", "loader started", "os"));
}

TEST_F(Startup, BootsWithoutAnyConsole) {
  SetTimeout(0);
  AddBootOption(1, "os");
  RunPost();
  EXPECT_THAT(events, testing::ElementsAre("os"));
}

TEST_F(Startup, InputHandleMovesOnlyToAnOutputHandleThatHasInput) {
  console.emplace();
  keyboard.emplace();
  Boot([&] {
    ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
    EXPECT_EQ(gST->ConsoleInHandle, keyboard->Handle());
  });
  Boot([&] {
    // The console's output handle now offers input as well, which is what lets ConsoleInHandle
    // move to it. In the boot above it stayed with the keyboard.
    host::Install(gST->ConIn, console->Handle());
    // The checksum covers as many bytes as the header size states, so the size must be that of the
    // whole table for the calculation below to match.
    gST->Hdr.HeaderSize = sizeof(*gST);
    ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
    EXPECT_EQ(gST->ConsoleInHandle, console->Handle());
    // The checksum is defined with its own field at zero, so the field is cleared before the sum
    // is taken again and its old value is kept for the comparison.
    const uint32_t stated = std::exchange(gST->Hdr.CRC32, 0);
    uint32_t actual = 0;
    EXPECT_EQ(gBS->CalculateCrc32(gST, sizeof(*gST), &actual), EFI_SUCCESS);
    EXPECT_EQ(stated, actual);
  });
}

TEST_F(Startup, ConsolesThatComeAfterPostAreIgnored) {
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
  SetPostState(PostPhase::EnteringSetup);
  console.emplace();
  EXPECT_EQ(ConsoleReadyBits, 0u);
}

TEST_F(Startup, SetupEntryIsAnnouncedAroundThePasswordGateOncePerBoot) {
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
  std::vector<Access> levels;
  OnSignal(kSetupEnterSignal, [&] { levels.push_back(AccessLevel); });
  NotifySetupEnter();
  NotifySetupEnter();
  // Both entries come from the first call: one signal before the gate, with no access yet, and one
  // after it. The second call adds neither a signal nor a status code.
  EXPECT_THAT(levels, testing::ElementsAre(Access::None, Access::Full));
  EXPECT_THAT(host::StatusCodeValues(), testing::ElementsAre(0x03050007));
}

}  // namespace
