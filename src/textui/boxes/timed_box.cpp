#include "textui/boxes/timed_box.h"

EFI_STATUS TimedBox::Open(const MessageDescriptor& message, uint32_t seconds, Screen afterwards) {
  Close();
  auto box = MakeObject<MessageBox>();
  if (!box) return EFI_OUT_OF_RESOURCES;
  if (const EFI_STATUS status = box->Prepare(message, kBoxNoButtons); EFI_ERROR(status)) return status;
  if (afterwards == Screen::Restore) {
    pixels_.emplace();
    box->savedScreen = SaveTextScreen();
  }
  box_ = std::move(box);
  box_->Draw();
  return seconds ? timer_.StartTimer(TimerRelative, seconds * kTimerSecond, OnTimeout, this) : EFI_SUCCESS;
}

void TimedBox::Close() {
  timer_.Close();
  if (pixels_ && !pixels_->IsSameScreen()) box_->savedScreen.reset();
  box_.reset();
  pixels_.reset();
}
