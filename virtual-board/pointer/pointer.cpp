/*
 * Turns tablet reports into samples that are polled one at a time. QueueTabletReport clamps a
 * report and pushes it on gQueue, and Poll moves the oldest sample to gCurrent, from which
 * GetPosition and GetState answer. Reports are dropped before SetPolling, while suspended and
 * after Stop.
 */
#include "virtual-board/pointer/pointer.h"

#include <algorithm>
#include <utility>

#include "platform/partners/pointer.h"
#include "platform/protocol.h"
#include "virtual-board/log/log.h"

namespace vboard {
namespace {

struct Sample {
  int32_t x = TabletReport::kRange / 2, y = TabletReport::kRange / 2;
  PointerState state = PointerState::None;
  bool onlyMoved = false;
};

// The samples that no poll has taken yet. Only moves are merged, so every press and release keeps its own place.
class SampleQueue {
 public:
  // A sample that repeats the latest state replaces the last one only if that was a move too: a
  // press at A, then drags to B and C, leaves the press at A and a move to C. When all 64 places
  // are taken, the new sample takes the last one, so the queue still ends with the newest state.
  // latest_ outlives Pop, so the comparison also works on an empty queue.
  void Push(Sample sample) {
    sample.onlyMoved = sample.state == latest_.state;
    if (count_ == std::size(samples_) || (count_ > 0 && sample.onlyMoved && latest_.onlyMoved)) --count_;
    samples_[count_++] = latest_ = sample;
  }

  bool Pop(Sample& sample) {
    if (count_ == 0) return false;
    sample = samples_[0];
    std::copy(samples_ + 1, samples_ + count_--, samples_);
    return true;
  }

  void Clear() { *this = {}; }

 private:
  Sample samples_[64];
  size_t count_ = 0;
  Sample latest_;
};

struct Axis {
  int32_t start = 0, end = TabletReport::kRange;

  // The product can exceed 32 bits. With value below kRange the end is not reached: on 0 to 1920,
  // 16384 gives 960 and 32767 gives 1919.
  int32_t Scale(int32_t value) const { return start + int64_t{value} * (end - start) / TabletReport::kRange; }
};

constinit SampleQueue gQueue;
constinit Sample gCurrent;
constinit Axis gHorizontal, gVertical;
void (*gListen)(bool on);
bool gStarted, gSuspended, gSwitchedOff;

// One state per sample, left before right before middle: 3 gives LeftButton, so pressing right
// while left is held counts as a move.
PointerState ButtonState(uint8_t buttons) {
  if (buttons & TabletReport::kLeft) return PointerState::LeftButton;
  if (buttons & TabletReport::kRight) return PointerState::RightButton;
  return buttons & TabletReport::kMiddle ? PointerState::AuxButton : PointerState::None;
}

EFIAPI EFI_STATUS Poll(PointerProtocol*) {
  // Reports may come in at up to TPL_NOTIFY, and Pop shifts the whole array, so they are held off
  // meanwhile.
  const EFI_TPL level = gBS->RaiseTPL(TPL_NOTIFY);
  const bool taken = gQueue.Pop(gCurrent);
  gBS->RestoreTPL(level);
  if (!taken) return EFI_NOT_READY;
  // Scripts go on when they see this line; a wheel step gets it with the rest that follows it.
  if (gCurrent.state != PointerState::WheelUp && gCurrent.state != PointerState::WheelDown) Log(u"pointer taken");
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS SetRange(PointerProtocol*, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (right <= left || bottom <= top) return EFI_INVALID_PARAMETER;
  gHorizontal = {left, right};
  gVertical = {top, bottom};
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS GetPosition(PointerProtocol*, int32_t* x, int32_t* y, int32_t* z) {
  if (x) *x = gHorizontal.Scale(gCurrent.x);
  if (y) *y = gVertical.Scale(gCurrent.y);
  if (z) *z = 0;
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS GetState(PointerProtocol*, PointerState* state) {
  if (!state) return EFI_INVALID_PARAMETER;
  *state = gSwitchedOff ? PointerState::None : gCurrent.state;
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS SetPolling(PointerProtocol*, PointerPolling) {
  gSuspended = false;
  if (!std::exchange(gStarted, true)) gListen(true);
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS Stop(PointerProtocol*) {
  // gStarted falls before the device is told, so a report that still comes in is dropped and
  // cannot refill the cleared queue.
  if (std::exchange(gStarted, false)) gListen(false);
  gQueue.Clear();
  gCurrent.state = PointerState::None;
  return EFI_SUCCESS;
}

template <bool kSuspended>
EFIAPI EFI_STATUS SetSuspended(PointerProtocol*) {
  gSuspended = kSuspended;
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS SetMode(PointerProtocol*, PointerMode mode) {
  gSwitchedOff = mode == PointerMode::Off;
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS Service(PointerProtocol*) { return EFI_SUCCESS; }  // reports come by interrupt

PointerProtocol gPointer;

}  // namespace

void QueueTabletReport(const TabletReport& report) {
  if (!gStarted || gSuspended) return;
  const int32_t x = std::min<int32_t>(report.x, TabletReport::kRange - 1);
  const int32_t y = std::min<int32_t>(report.y, TabletReport::kRange - 1);
  const Sample rest{x, y, ButtonState(report.buttons)};
  if (report.wheel == 0) gQueue.Push(rest);
  // The resting state follows each step, because two equal wheel states in a row would count as a
  // move. A wheel of -2 queues WheelDown, rest, WheelDown, rest.
  for (int steps = report.wheel; steps != 0; steps += steps > 0 ? -1 : 1) {
    gQueue.Push({x, y, steps > 0 ? PointerState::WheelUp : PointerState::WheelDown});
    gQueue.Push(rest);
  }
}

[[nodiscard]] EFI_STATUS InstallPointer(void (*listen)(bool on)) {
  // Set before the protocol is installed, since SetPolling calls it.
  gListen = listen;
  gPointer.Poll = Poll;
  gPointer.SetRange = SetRange;
  gPointer.Resume = SetSuspended<false>;
  gPointer.Suspend = SetSuspended<true>;
  gPointer.GetPosition = GetPosition;
  gPointer.SetPolling = SetPolling;
  gPointer.GetState = GetState;
  gPointer.Stop = Stop;
  gPointer.SetMode = SetMode;
  gPointer.Service = Service;
  return InstallProtocol(&gPointer);
}

}  // namespace vboard
