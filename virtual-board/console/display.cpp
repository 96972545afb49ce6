#include "virtual-board/console/display.h"

#include "lib/status_codes.h"
#include "platform/protocol.h"
#include "virtual-board/switches.h"

namespace vboard {
namespace {

using Display = EFI_GRAPHICS_OUTPUT_PROTOCOL;
using ModeInfo = EFI_GRAPHICS_OUTPUT_MODE_INFORMATION;

constexpr uint32_t kSetupWidth = 1024, kSetupHeight = 768;

// The adapter's driver finds its own data from the protocol's address, so the protocol is changed in place.
Display gAdapter;
uint32_t gAdapterModeCount;
uint32_t gShownModes[64];  // the adapter's number for each of ours
uint32_t gShownModeCount;

// The adapter checks a mode number against the same MaxMode that callers see.
template <class Call>
[[nodiscard]] EFI_STATUS CallAdapter(Display* self, uint32_t mode, Call call) {
  if (mode >= gShownModeCount) return EFI_UNSUPPORTED;
  self->Mode->MaxMode = gAdapterModeCount;
  const EFI_STATUS status = call(gShownModes[mode]);
  self->Mode->MaxMode = gShownModeCount;
  return status;
}

EFIAPI EFI_STATUS QueryMode(Display* self, uint32_t mode, UINTN* size, ModeInfo** info) {
  if (mode >= gShownModeCount) return EFI_INVALID_PARAMETER;
  return CallAdapter(self, mode, [&](uint32_t real) { return gAdapter.QueryMode(self, real, size, info); });
}

EFIAPI EFI_STATUS SetMode(Display* self, uint32_t mode) {
  const EFI_STATUS status = CallAdapter(self, mode, [&](uint32_t real) { return gAdapter.SetMode(self, real); });
  if (!EFI_ERROR(status)) self->Mode->Mode = mode;
  return status;
}

// Returns our number for the setup's own mode; 0 if there is none.
uint32_t ChooseShownModes(Display& display) {
  uint32_t setupMode = 0;
  for (uint32_t mode = 0; mode < gAdapterModeCount && gShownModeCount < std::size(gShownModes); ++mode) {
    PoolPtr<ModeInfo> info;
    UINTN size;
    if (EFI_ERROR(display.QueryMode(&display, mode, &size, Out(info)))) continue;
    if (info->HorizontalResolution == kSetupWidth) {
      if (info->VerticalResolution != kSetupHeight) continue;
      setupMode = gShownModeCount;
    }
    gShownModes[gShownModeCount++] = mode;
  }
  return setupMode;
}

}  // namespace

EFI_GRAPHICS_OUTPUT_PROTOCOL* ClaimDisplay() {
  const HandleList handles = HandlesWith<Display>();
  void* interface;
  // Holding it as a driver keeps OVMF's own text console off it.
  if (handles.empty() || EFI_ERROR(gBS->OpenProtocol(handles[0], &Display::kGuid, &interface, gImageHandle, handles[0],
                                                     EFI_OPEN_PROTOCOL_BY_DRIVER)))
    return nullptr;
  auto& display = *static_cast<Display*>(interface);
  gAdapter = display;
  gAdapterModeCount = display.Mode->MaxMode;
  const uint32_t setupMode = ChooseShownModes(display);
  display.QueryMode = QueryMode;
  display.SetMode = SetMode;
  LogIfFailed(SetMode(&display, setupMode), u"SetMode");
  LogIfFailed(InstallEdid(handles[0], SwitchNumber("monitor", 0).value_or(kSetupWidth),
                          SwitchNumber("monitor", 1).value_or(kSetupHeight)),
              u"InstallEdid");
  return &display;
}

}  // namespace vboard
