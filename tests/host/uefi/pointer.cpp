/*
 * Plays a queue of mouse reports to the program through the pointer protocol. The test's moves and
 * clicks append reports; a Poll makes the oldest one current, and the position and state calls
 * read that one until a later Poll replaces it.
 */
#include "tests/host/uefi/pointer.h"

#include "tests/host/uefi/implement.h"

namespace host {

Pointer::Pointer() : PointerProtocol{} {
  const auto accept = [](auto...) { return EFI_SUCCESS; };
  Implement(SetRange, accept);
  Implement(SetMode, accept);
  Implement(Service, accept);
  Implement<&Pointer::OnPoll>(Poll);
  Implement<&Pointer::OnGetPosition>(GetPosition);
  Implement<&Pointer::OnGetState>(GetState);
  Implement<&Pointer::OnSetPolling>(SetPolling);
  Implement<&Pointer::OnSwitch<true>>(Resume);
  Implement<&Pointer::OnSwitch<false>>(Suspend);
  Implement<&Pointer::OnSwitch<false>>(Stop);
  device_.Install<PointerProtocol>(this);
}

// Queues three reports, so the program needs three polls to see the whole click.
void Pointer::Click(int32_t x, int32_t y, PointerState button) {
  MoveTo(x, y);
  Hold(button);
  Release();
}

EFI_STATUS Pointer::OnPoll() {
  // Runs first, so a report it adds can be the one this poll takes in.
  if (beforePoll) beforePoll();
  if (reports_.empty()) return EFI_SUCCESS;
  current_ = reports_.front();
  reports_.pop_front();
  return EFI_SUCCESS;
}

EFI_STATUS Pointer::OnGetPosition(int32_t* x, int32_t* y, int32_t* z) {
  *x = current_.x;
  *y = current_.y;
  if (z != nullptr) *z = 0;
  return EFI_SUCCESS;
}

EFI_STATUS Pointer::OnGetState(PointerState* state) {
  *state = current_.state;
  return EFI_SUCCESS;
}

}  // namespace host
