// The rules of the host UEFI that other tests lean on.
#include "platform/events.h"
#include "platform/pool.h"
#include "tests/host/support/firmware_test.h"
#include "tests/host/support/process.h"
#include "tests/host/uefi/images.h"

namespace {

using HostUefi = FirmwareTest;

TEST_F(HostUefi, TimersFireOnVirtualTimeAndWaitForTheTplToDrop) {
  int ticks = 0;
  const auto count = [&](EFI_EVENT, void*) { ++ticks; };
  EFI_EVENT_NOTIFY notify = nullptr;
  host::Implement(notify, count);
  Event ticker, timeout;
  ticker.StartTimer(TimerPeriodic, 100 * kTimerMillisecond, notify);
  timeout.StartTimer(TimerRelative, 3 * kTimerSecond);
  EFI_EVENT awaited = timeout.get();
  UINTN index = 0;
  EXPECT_EQ(gBS->WaitForEvent(1, &awaited, &index), EFI_SUCCESS);
  EXPECT_EQ(host::Now(), 3s);
  EXPECT_EQ(ticks, 30);
  {
    ScopedTpl raised(TPL_CALLBACK);
    EXPECT_EQ(gBS->WaitForEvent(1, &awaited, &index), EFI_UNSUPPORTED);
    host::Advance(1s);
    EXPECT_EQ(ticks, 30);
  }
  EXPECT_EQ(ticks, 31);
}

TEST_F(HostUefi, OnlyNonVolatileVariablesSurviveAReset) {
  Boot([] {
    const auto reset = host::RunUntilReset([] {
      const uint16_t value = 7;
      gRT->SetVariable(u"Kept", &kGlobalVariableGuid, kStoredBootVariable, sizeof(value), &value);
      gRT->SetVariable(u"Lost", &kGlobalVariableGuid, kVolatileBootVariable, sizeof(value), &value);
      gRT->ResetSystem(EfiResetWarm, EFI_SUCCESS, 0, nullptr);
      ADD_FAILURE() << "the reset returned";
    });
    EXPECT_EQ(reset, EfiResetWarm);
  });
  EXPECT_EQ(host::StoredValue<uint16_t>(u"Kept"), 7);
  EXPECT_FALSE(host::StoredVariable(u"Lost"));
  EXPECT_EQ(gRT->SetVariable(u"Kept", &kGlobalVariableGuid, kStoredRuntimeVariable, 1, "x"), EFI_INVALID_PARAMETER);
}

TEST_F(HostUefi, ALostPoolBlockIsReported) {
  const auto leak = [] {
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(PoolAllocate(100));
    _exit(host::ReportLeaks());
  };
  EXPECT_EXIT(leak(), testing::ExitedWithCode(1), "leaked");
}

TEST_F(HostUefi, AnApplicationIsUnloadedWhenItEnds) {
  const auto path = host::DevicePath().Pci(1).File(u"loader.efi");
  host::AddImage(path, [](EFI_HANDLE) { return EFI_ABORTED; });
  EFI_HANDLE image = nullptr;
  ASSERT_EQ(gBS->LoadImage(true, gImageHandle, path.get(), nullptr, 0, &image), EFI_SUCCESS);
  EXPECT_EQ(gBS->StartImage(image, nullptr, nullptr), EFI_ABORTED);
  EXPECT_EQ(host::LoadedImageCount(), 0u);
}

}  // namespace
