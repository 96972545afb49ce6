// The board's pointer driver, with a hand on the mouse. Each Poll takes in one report.
// Between keys:  keyboard.Script({[&] { pointer.Click(100, 200); }, SCAN_ESC})
#pragma once

#include <deque>
#include <functional>

#include "platform/partners/pointer.h"
#include "tests/host/uefi/handles.h"

namespace host {

class Pointer : PointerProtocol {
 public:
  Pointer();

  // Moves with the buttons as they are, so Hold, MoveTo and Release make a drag.
  void MoveTo(int32_t x, int32_t y) { Report({x, y, Last().state}); }
  void Hold(PointerState button = PointerState::LeftButton) { Report({Last().x, Last().y, button}); }
  void Release() { Hold(PointerState::None); }
  // Also turns the wheel one step, given a wheel state.
  void Click(int32_t x, int32_t y, PointerState button = PointerState::LeftButton);

  // Moves and changes the buttons in one report.
  void Report(int32_t x, int32_t y, PointerState state) { Report({x, y, state}); }
  void Unplug() { device_.Unplug(); }

  bool Done() const { return reports_.empty(); }
  // Between SetPolling and Stop, and not suspended.
  bool Running() const { return running_; }

  std::function<void()> beforePoll;

 private:
  struct Sample {
    int32_t x, y;
    PointerState state;
  };

  const Sample& Last() const { return reports_.empty() ? current_ : reports_.back(); }
  void Report(Sample sample) { reports_.push_back(sample); }

  EFI_STATUS OnPoll();
  EFI_STATUS OnGetPosition(int32_t* x, int32_t* y, int32_t* z);
  EFI_STATUS OnGetState(PointerState* state);
  EFI_STATUS OnSetPolling(PointerPolling) { return OnSwitch<true>(); }
  template <bool kOn>
  EFI_STATUS OnSwitch() {
    running_ = kOn;
    return EFI_SUCCESS;
  }

  Sample current_{};
  std::deque<Sample> reports_;
  bool running_ = false;
  Device device_;
};

}  // namespace host
