// Times the setup driver's road: "timeline 812345 us entry" for each step that the driver marks, counted from the
// machine's reset by the time-stamp counter.
#include "platform/partners/timeline.h"

#include <algorithm>

#include "platform/hardware.h"
#include "platform/protocol.h"
#include "virtual-board/log/log.h"
#include "virtual-board/stand_ins.h"

namespace vboard {
namespace {

constexpr UINTN kCalibrationMicroseconds = 2000;

constinit uint64_t gTicksPerMicrosecond = 1;

EFIAPI void Mark(const char* step) { Log(u"timeline %d us %a", ReadTsc() / gTicksPerMicrosecond, step); }

TimelineProtocol gTimeline{.Mark = Mark};

}  // namespace

[[nodiscard]] EFI_STATUS InstallTimeline() {
  const uint64_t before = ReadTsc();
  IgnoreStatus(gBS->Stall(kCalibrationMicroseconds), "a pause cut short does no harm");
  gTicksPerMicrosecond = std::max<uint64_t>((ReadTsc() - before) / kCalibrationMicroseconds, 1);
  return InstallProtocol(&gTimeline);
}

}  // namespace vboard
