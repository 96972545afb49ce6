#include "lib/status_codes.h"
#include "platform/efi/status_code.h"
#include "platform/protocol.h"
#include "virtual-board/log/log.h"

namespace vboard {
namespace {

// The dispatcher reports the start and end of every driver; the log has better lines for that.
constexpr EFI_STATUS_CODE_VALUE kReporterMask = 0xFFFF0000, kDispatcher = 0x03040000;

void LogDebugText(const EFI_STATUS_CODE_DATA* data) {
  if (!gLogSink || !data || data->Type != EFI_STATUS_CODE_STRING_DATA::kGuid) return;
  const auto& string = *reinterpret_cast<const EFI_STATUS_CODE_STRING_DATA*>(data);
  if (string.StringType != EfiStringAscii || !string.Ascii || !*string.Ascii) return;
  const std::string_view text = string.Ascii;
  gLogSink(text);
  if (text.back() != '\n') gLogSink("\n");
}

EFIAPI EFI_STATUS OnStatusCode(EFI_STATUS_CODE_TYPE type, EFI_STATUS_CODE_VALUE value, uint32_t, const EFI_GUID*,
                               const EFI_STATUS_CODE_DATA* data) {
  const EFI_STATUS_CODE_TYPE kind = type & EFI_STATUS_CODE_TYPE_MASK;
  if (kind == EFI_DEBUG_CODE) {
    LogDebugText(data);
  } else if (kind == EFI_ERROR_CODE || (value & kReporterMask) != kDispatcher) {
    Log(u"status code %a 0x%08X", kind == EFI_ERROR_CODE ? "error" : "progress", value);
  }
  return EFI_SUCCESS;
}

// The router lives on under the operating system; this image does not.
EFIAPI void OnExitBootServices(EFI_EVENT, void* router) {
  IgnoreStatus(static_cast<EFI_RSC_HANDLER_PROTOCOL*>(router)->Unregister(OnStatusCode),
               "released on the way out: nothing is left to undo");
}

}  // namespace

void StartStatusCodeListener() {
  auto* router = LocateProtocol<EFI_RSC_HANDLER_PROTOCOL>();
  EFI_EVENT event;
  if (!router ||
      EFI_ERROR(gBS->CreateEvent(EVT_SIGNAL_EXIT_BOOT_SERVICES, TPL_NOTIFY, OnExitBootServices, router, &event)))
    return;
  LogIfFailed(router->Register(OnStatusCode, TPL_HIGH_LEVEL), u"Register");
}

}  // namespace vboard
