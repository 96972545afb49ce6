#pragma once

#include <optional>

#include "gui/input/pointer_adapter.h"
#include "platform/partners/image_set.h"

// What one run of the interface takes from the machine: the display, the pointer, the pictures and the fonts, with an
// empty main window on them. Its end leaves the display black and gives everything back.
class CGuiSession {
 public:
  CGuiSession() = default;
  CGuiSession(const CGuiSession&) = delete;
  ~CGuiSession();

  // EFI_NOT_FOUND, with the display untouched, when the machine has no display or no pointer.
  [[nodiscard]] EFI_STATUS Open();

 private:
  void ReleaseGuiResources();

  std::optional<CPointerAdapter> pointer_;
  ImageSetProtocol* images_ = nullptr;
};
