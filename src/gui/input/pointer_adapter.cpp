#include "gui/input/pointer_adapter.h"

#include "gui/input/on_screen_keyboard_link.h"

CPointerAdapter::CPointerAdapter(PointerProtocol& protocol, int32_t width, int32_t height) : protocol_(protocol) {
  IgnoreStatus(protocol_.SetRange(&protocol_, 0, 0, width, height),
               "the pointer is a help: without it, the keys still work");
  IgnoreStatus(protocol_.SetPolling(&protocol_, PointerPolling::ByCaller),
               "the pointer is a help: without it, the keys still work");
  SetMode(PointerMode::On);
  last_.position = PollPosition();
  last_.state = ReadState();
}

[[nodiscard]] EFI_STATUS CPointerAdapter::GetState(POINTER_RECORD& record) {
  const ScreenPoint position = PollPosition();
  const POINTER_RECORD now{position, IsPointerOnKeyboard(position.x, position.y) ? PointerState::None : ReadState()};
  if (now == last_) return EFI_NOT_READY;
  record = last_ = now;
  return EFI_SUCCESS;
}

void CPointerAdapter::Suspend() {
  IgnoreStatus(protocol_.Suspend(&protocol_), "the pointer is a help: without it, the keys still work");
  Stop();
}

void CPointerAdapter::Resume() {
  IgnoreStatus(protocol_.SetPolling(&protocol_, PointerPolling::ByCaller),
               "the pointer is a help: without it, the keys still work");
  IgnoreStatus(protocol_.Resume(&protocol_), "the pointer is a help: without it, the keys still work");
}

ScreenPoint CPointerAdapter::PollPosition() {
  IgnoreStatus(protocol_.Poll(&protocol_), "polling gives the driver a chance to work; a failure shows in the wait");
  ScreenPoint position;
  int32_t depth = 0;
  return EFI_ERROR(protocol_.GetPosition(&protocol_, &position.x, &position.y, &depth)) ? last_.position : position;
}

PointerState CPointerAdapter::ReadState() {
  PointerState state = PointerState::None;
  return EFI_ERROR(protocol_.GetState(&protocol_, &state)) ? PointerState::None : state;
}
