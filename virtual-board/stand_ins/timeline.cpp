// Times the setup driver's road: "timeline 812345 us entry" for each step that the driver marks, counted from the
// machine's reset by the time-stamp counter.
//
// The counter's rate is measured once, against the chipset's event timer. A pause does not end on the dot: under QEMU
// the processor may be held up for many milliseconds in the middle of one, so the time that really passed is read off
// the event timer rather than taken from what was asked for. `make bench` builds this file into the firmware that it
// compares with as well, so that both are timed alike: it keeps to what that older tree offers.
#include "platform/partners/timeline.h"

#include <algorithm>

#include "platform/hardware.h"
#include "platform/protocol.h"
#include "virtual-board/log/log.h"
#include "virtual-board/stand_ins.h"

namespace vboard {
namespace {

constexpr UINTN kCalibrationMicroseconds = 2000;

// The q35 chipset's event timer (HPET). Nothing in the firmware runs it, so it is started for the measurement and
// stopped again; it raises no interrupt either way, and an operating system sets it up afresh.
constexpr EFI_PHYSICAL_ADDRESS kEventTimer = 0xFED00000;
constexpr EFI_PHYSICAL_ADDRESS kEventTimerPeriod = kEventTimer + 0x04;  // femtoseconds per count
constexpr EFI_PHYSICAL_ADDRESS kEventTimerConfiguration = kEventTimer + 0x10;
constexpr EFI_PHYSICAL_ADDRESS kEventTimerCount = kEventTimer + 0xF0;  // its low half
constexpr uint32_t kEventTimerRunning = 1;
constexpr uint64_t kFemtosecondsPerMicrosecond = 1000000000;

constinit uint64_t gTicksPerMicrosecond = 1;

struct Reading {
  uint64_t ticks;
  uint32_t count;
  uint64_t spread;  // of the counter, over the read of the event timer
};

// The event timer's count, with the counter's halfway through reading it. The read is a trip out of the emulated
// processor, which may wait there for QEMU's other work, so the quickest of a few is kept.
Reading ReadClocks() {
  constexpr int kTries = 5;
  Reading best{.spread = UINT64_MAX};
  for (int i = 0; i < kTries; ++i) {
    const uint64_t before = ReadTsc();
    const uint32_t count = ReadPhysical<uint32_t>(kEventTimerCount);
    const uint64_t spread = ReadTsc() - before;
    if (spread < best.spread) best = {before + spread / 2, count, spread};
  }
  return best;
}

EFIAPI void Mark(const char* step) { Log(u"timeline %d us %a", ReadTsc() / gTicksPerMicrosecond, step); }

TimelineProtocol gTimeline{.Mark = Mark};

}  // namespace

[[nodiscard]] EFI_STATUS InstallTimeline() {
  const uint32_t configuration = ReadPhysical<uint32_t>(kEventTimerConfiguration);
  WritePhysical<uint32_t>(kEventTimerConfiguration, configuration | kEventTimerRunning);
  const Reading before = ReadClocks();
  const EFI_STATUS stalled = gBS->Stall(kCalibrationMicroseconds);
  const Reading after = ReadClocks();
  WritePhysical<uint32_t>(kEventTimerConfiguration, configuration);
  if (EFI_ERROR(stalled)) return stalled;

  // Where the event timer does not count (the host tests' hardware), the pause is taken as it was asked for.
  const uint64_t femtoseconds = uint64_t{after.count - before.count} * ReadPhysical<uint32_t>(kEventTimerPeriod);
  const uint64_t microseconds =
      femtoseconds ? std::max(femtoseconds / kFemtosecondsPerMicrosecond, uint64_t{1}) : kCalibrationMicroseconds;
  gTicksPerMicrosecond = std::max<uint64_t>((after.ticks - before.ticks) / microseconds, 1);
  Log(u"timeline counter %d ticks per us", gTicksPerMicrosecond);
  return InstallProtocol(&gTimeline);
}

}  // namespace vboard
