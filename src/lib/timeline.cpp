#include "lib/timeline.h"

#include "platform/partners/timeline.h"
#include "platform/protocol.h"

namespace {

constinit TimelineProtocol* gTimeline = nullptr;

}  // namespace

void StartTimeline() {
  gTimeline = LocateProtocol<TimelineProtocol>();
  MarkTimeline("entry");
}

void MarkTimeline(const char* step) {
  if (gTimeline) gTimeline->Mark(step);
}
