#include "textui/boxes/timed_box.h"

namespace {

constexpr uint64_t kRetryPeriod = 100 * kTimerMillisecond;

}  // namespace

[[nodiscard]] EFI_STATUS TimedBox::Open(const MessageDescriptor& message, uint32_t seconds, Screen afterwards,
                                        EFI_EVENT_NOTIFY onTimeout) {
  Close();
  auto box = MakeObject<MessageBox>();
  if (!box) return EFI_OUT_OF_RESOURCES;
  if (const EFI_STATUS status = box->Prepare(message, kBoxNoButtons); EFI_ERROR(status)) return status;
  if (afterwards == Screen::Restore) {
    pixels_.emplace();
    box->savedScreen = SaveTextScreen();
  }
  box_ = std::move(box);
  IgnoreStatus(box_->Draw(), "a text object that cannot lay itself out or draw leaves the screen as it was");
  actionBelow_ = CurrentAction;
  return seconds ? timer_.CreateTimerEvent(TimerRelative, seconds * kTimerSecond, onTimeout) : EFI_SUCCESS;
}

void TimedBox::CloseUncovered(EFI_EVENT timer) {
  if (CurrentAction && CurrentAction != actionBelow_) {
    IgnoreStatus(gBS->SetTimer(timer, TimerRelative, kRetryPeriod), "released on the way out: nothing is left to undo");
  } else {
    Close();
  }
}

void TimedBox::Close() {
  timer_.CloseTimerEvent();
  if (pixels_ && !pixels_->IsSameScreen()) box_->savedScreen.reset();
  box_.reset();
  pixels_.reset();
}
