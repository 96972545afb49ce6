#pragma once

#include <optional>

#include "gui/input/pointer_listener.h"
#include "lib/status_codes.h"
#include "platform/partners/pointer.h"

struct POINTER_RECORD {
  ScreenPoint position;
  PointerState state = PointerState::None;

  bool operator==(const POINTER_RECORD&) const = default;
};

// The board's pointer driver, as the interface uses it.
class CPointerAdapter {
 public:
  // Starts the driver on a screen of that size.
  CPointerAdapter(PointerProtocol& protocol, int32_t width, int32_t height);

  // EFI_NOT_READY when nothing has changed. Over the on-screen keyboard the buttons are the keyboard's, and not
  // reported.
  [[nodiscard]] EFI_STATUS GetState(POINTER_RECORD& record);

  // Around starting a boot option.
  void Suspend();
  void Resume();

  void SetMode(PointerMode mode) { LogIfFailed(protocol_.SetMode(&protocol_, mode), u"SetMode"); }
  void Service() {
    IgnoreStatus(protocol_.Service(&protocol_), "the pointer is a help: without it, the keys still work");
  }
  void Stop() { IgnoreStatus(protocol_.Stop(&protocol_), "released on the way out: nothing is left to undo"); }
  PointerProtocol& GetProtocol() const { return protocol_; }

 private:
  ScreenPoint PollPosition();
  PointerState ReadState();

  PointerProtocol& protocol_;
  POINTER_RECORD last_;
};
