#include "textui/graphics_screen.h"

#include <algorithm>

#include "base/state.h"
#include "platform/efi/device_path.h"
#include "platform/efi/graphics.h"
#include "platform/protocol.h"

void LocateGraphicsOutput() {
  const HandleList handles = HandlesWith<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
  const bool anyDevice = std::any_of(handles.begin(), handles.end(), HandleProtocol<EFI_DEVICE_PATH_PROTOCOL>);
  // The first instance is the console splitter's where there is one, which reaches every display.
  EngineGraphicsOutput = anyDevice ? LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>() : nullptr;
}

void ClearGopScreen() {
  auto* display = EngineGraphicsOutput;
  if (!display) return;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL black{};
  const auto& mode = *display->Mode->Info;
  IgnoreStatus(
      display->Blt(display, &black, EfiBltVideoFill, 0, 0, 0, 0, mode.HorizontalResolution, mode.VerticalResolution, 0),
      "the screen shows what it can");
}
