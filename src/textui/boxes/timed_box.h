#pragma once

#include <optional>

#include "textui/boxes/pixel_backup.h"
#include "textui/objects/message_box.h"

// A message without buttons, which stays while the program goes on.
class TimedBox {
 public:
  enum class Screen { Leave, Restore };

  // Closes the message shown before. With 0 seconds there is no timer; else `onTimeout` runs when the time is up, and
  // hands its timer to CloseUncovered.
  [[nodiscard]] EFI_STATUS Open(const MessageDescriptor& message, uint32_t seconds, Screen afterwards,
                                EFI_EVENT_NOTIFY onTimeout);
  void Close();
  // Closes the box, unless a box that waits for the user has opened on top of it since: that one would be wiped out,
  // and would bring this one back when it closes, so the timer tries again a little later.
  void CloseUncovered(EFI_EVENT timer);

  EFI_EVENT Timer() const { return timer_.get(); }

 private:
  std::optional<PixelBackup> pixels_;
  ObjectPtr<MessageBox> box_;
  Event timer_;
  const ActionObject* actionBelow_ = nullptr;  // of the box that was waiting for the user when this one opened
};
