// The rules of the host UEFI that other tests lean on.
#include "platform/events.h"
#include "platform/protocol.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/support/process.h"
#include "tests/host/uefi/drive.h"
#include "tests/host/uefi/hii.h"
#include "tests/host/uefi/images.h"
#include "tests/host/uefi/keyboard.h"
#include "tests/host/uefi/text_console.h"

namespace {

using HostUefi = FirmwareTest;

// The ticker is due every 100 ms, so the 3 s until the timeout hold 30 ticks, the one that falls
// on the timeout itself included.
TEST_F(HostUefi, TimersFireOnVirtualTimeAndWaitForTheTplToDrop) {
  int ticks = 0;
  const auto count = [&](EFI_EVENT, void*) { ++ticks; };
  EFI_EVENT_NOTIFY notify = nullptr;
  host::Implement(notify, count);
  Event ticker, timeout;
  EXPECT_EQ(ticker.CreateTimerEvent(TimerPeriodic, 100 * kTimerMillisecond, notify), EFI_SUCCESS);
  EXPECT_EQ(timeout.CreateTimerEvent(TimerRelative, 3 * kTimerSecond), EFI_SUCCESS);
  EFI_EVENT awaited = timeout.get();
  UINTN index = 0;
  EXPECT_EQ(gBS->WaitForEvent(1, &awaited, &index), EFI_SUCCESS);
  EXPECT_EQ(host::Now(), 3s);
  EXPECT_EQ(ticks, 30);
  {
    ScopedTpl raised(TPL_CALLBACK);
    // Waiting is allowed only at TPL_APPLICATION.
    EXPECT_EQ(gBS->WaitForEvent(1, &awaited, &index), EFI_UNSUPPORTED);
    // Ten more periods pass, but the notification cannot run at this level.
    host::Advance(1s);
    EXPECT_EQ(ticks, 30);
  }
  // The ten missed periods leave a single pending notification, so the count rises by one and not
  // by ten.
  EXPECT_EQ(ticks, 31);
}

TEST_F(HostUefi, OnlyNonVolatileVariablesSurviveAReset) {
  Boot([] {
    const auto reset = host::RunUntilReset([] {
      const uint16_t value = 7;
      EXPECT_EQ(gRT->SetVariable(u"Kept", &kGlobalVariableGuid, kStoredBootVariable, sizeof(value), &value),
                EFI_SUCCESS);
      EXPECT_EQ(gRT->SetVariable(u"Lost", &kGlobalVariableGuid, kVolatileBootVariable, sizeof(value), &value),
                EFI_SUCCESS);
      // Jumps straight back to RunUntilReset, so the failure on the next line is reached only if
      // the reset does nothing.
      gRT->ResetSystem(EfiResetWarm, EFI_SUCCESS, 0, nullptr);
      ADD_FAILURE() << "the reset returned";
    });
    EXPECT_EQ(reset, EfiResetWarm);
  });
  EXPECT_EQ(host::StoredValue<uint16_t>(u"Kept"), 7);
  EXPECT_FALSE(host::StoredVariable(u"Lost"));
  // The variable came back with its attributes, which differ from these, and a write may not
  // change them.
  EXPECT_EQ(gRT->SetVariable(u"Kept", &kGlobalVariableGuid, kStoredRuntimeVariable, 1, "x"), EFI_INVALID_PARAMETER);
}

// EXPECT_EXIT runs the leak in a child process, so the lost blocks do not count against this one.
// _exit skips the usual cleanup and hands the result of ReportLeaks on as the exit code.
TEST_F(HostUefi, ALostPoolBlockIsReported) {
  const auto leak = [] {
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(PoolAllocate(100));
    _exit(host::ReportLeaks());
  };
  EXPECT_EXIT(leak(), testing::ExitedWithCode(1), "leaked");
}

TEST_F(HostUefi, AnApplicationLoadsFromADriveAndIsUnloadedWhenItEnds) {
  host::Drive drive;
  drive.AddFile(u"\\EFI\\Loader.efi", host::ImageFile([](EFI_HANDLE) { return EFI_ABORTED; }));
  EFI_HANDLE image = nullptr;
  const auto load = [&](const CHAR16* name) {
    return gBS->LoadImage(true, gImageHandle, drive.Path().File(name).get(), nullptr, 0, &image);
  };
  // The file lies in \EFI, so the same name in the root is not found.
  EXPECT_EQ(load(u"\\Loader.efi"), EFI_NOT_FOUND);
  // Paths match without regard to case.
  ASSERT_EQ(load(u"\\efi\\LOADER.EFI"), EFI_SUCCESS);
  // The status is the one that the image's entry point returned.
  EXPECT_EQ(gBS->StartImage(image, nullptr, nullptr), EFI_ABORTED);
  // The sum is 0 only if the image is unloaded and no file on the drive is left open.
  EXPECT_EQ(host::LoadedImageCount() + drive.OpenFileCount(), 0u);
}

// The loop first drops waiting keys, as a program does that ignores typing ahead, and then waits
// for one. The pressed x is lost that way, while the scripted keys must all arrive.
TEST_F(HostUefi, ScriptedKeysOutliveTheDroppingOfTypedAheadKeys) {
  host::Keyboard keyboard;
  host::TextConsole console;
  keyboard.Press(u'x');
  // The check in the middle runs after "ab" has been echoed, and c follows only after 2 s.
  keyboard.Script({u"ab", [&] { EXPECT_EQ(console.Text(), "ab\n"); }, 2s, u'c', SCAN_ESC});
  for (EFI_INPUT_KEY key{}; key.ScanCode != SCAN_ESC;) {
    while (gST->ConIn->ReadKeyStroke(gST->ConIn, &key) == EFI_SUCCESS) continue;
    EXPECT_EQ(gBS->WaitForEvent(1, &gST->ConIn->WaitForKey, nullptr), EFI_SUCCESS);
    EXPECT_EQ(gST->ConIn->ReadKeyStroke(gST->ConIn, &key), EFI_SUCCESS);
    // The escape key carries no character, so its echo is an empty string and the screen ends with
    // c.
    const CHAR16 echo[] = {key.UnicodeChar, 0};
    EXPECT_EQ(gST->ConOut->OutputString(gST->ConOut, echo), EFI_SUCCESS);
  }
  EXPECT_EQ(console.Text(), "abc\n");
  // The scripted pause passed on the virtual clock.
  EXPECT_GT(host::Now(), 2s);
}

TEST_F(HostUefi, ConfigurationStringsCarryBytesLastFirst) {
  const auto* routing = LocateProtocol<EFI_HII_CONFIG_ROUTING_PROTOCOL>();
  // Asks for two bytes from offset 1, which are 0x2A and 0x33 in the block below. Read as a
  // little-endian number they are 0x332A, hence the value 332a.
  const std::u16string request = u"GUID=00&NAME=0041&PATH=7fff0400&OFFSET=1&WIDTH=0002";
  const host::Bytes block{0x11, 0x2A, 0x33, 0x44};
  PoolPtr<CHAR16> response;
  EFI_STRING progress = nullptr;
  ASSERT_EQ(routing->BlockToConfig(routing, request.c_str(), block.data(), block.size(), Out(response), &progress),
            EFI_SUCCESS);
  EXPECT_EQ(response.get(), request + u"&VALUE=332a");

  host::Bytes copy(block.size());
  UINTN size = copy.size();
  EXPECT_EQ(routing->ConfigToBlock(routing, response.get(), copy.data(), &size, &progress), EFI_SUCCESS);
  // Only the two named bytes are written; the first and last keep the zeros of the fresh buffer.
  EXPECT_EQ(copy, (host::Bytes{0, 0x2A, 0x33, 0}));
}

// The update brings forms but no strings, so form 3 replaces forms 1 and 2 while the English
// strings stay.
TEST_F(HostUefi, AnUpdateReplacesOnlyThePackageTypesThatItBrings) {
  const EFI_HII_HANDLE handle = host::PackageList(EFI_GUID{}).Forms({1, 2}).Strings("en-US", {{5, u"five"}}).Register();
  host::PackageList(EFI_GUID{}).Forms({3}).Update(handle);

  const auto* database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
  // Built in one go, this must match the updated list byte for byte.
  const host::Bytes expected = host::PackageList(EFI_GUID{}).Forms({3}).Strings("en-US", {{5, u"five"}}).Build();
  host::Bytes exported(expected.size());
  UINTN size = exported.size();
  EXPECT_EQ(database->ExportPackageLists(database, handle, &size,
                                         reinterpret_cast<EFI_HII_PACKAGE_LIST_HEADER*>(exported.data())),
            EFI_SUCCESS);
  EXPECT_EQ(exported, expected);
  EXPECT_EQ(host::HiiString(handle, 5), u"five");
}

}  // namespace
