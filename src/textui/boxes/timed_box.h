#pragma once

#include <optional>

#include "textui/boxes/pixel_backup.h"
#include "textui/objects/message_box.h"

// A message without buttons, which stays while the program goes on.
class TimedBox {
 public:
  enum class Screen { Leave, Restore };

  // Closes the message shown before. With 0 seconds there is no timer.
  [[nodiscard]] EFI_STATUS Open(const MessageDescriptor& message, uint32_t seconds, Screen afterwards);
  void Close();

  EFI_EVENT Timer() const { return timer_.get(); }

 private:
  static void EFIAPI OnTimeout(EFI_EVENT timer, void* context);

  std::optional<PixelBackup> pixels_;
  ObjectPtr<MessageBox> box_;
  Event timer_;
  const ActionObject* actionBelow_ = nullptr;  // of the box that was waiting for the user when this one opened
};
