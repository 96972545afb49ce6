#include "platform/events.h"

[[nodiscard]] EFI_STATUS Event::CreateTimerEvent(EFI_TIMER_DELAY kind, uint64_t period, EFI_EVENT_NOTIFY notify,
                                                 void* context, EFI_TPL level) {
  const EFI_STATUS status = Create(notify ? EVT_TIMER | EVT_NOTIFY_SIGNAL : EVT_TIMER, level, notify, context);
  return EFI_ERROR(status) ? status : CloseOnError(gBS->SetTimer(event_, kind, period));
}

[[nodiscard]] EFI_STATUS Event::WatchProtocol(const EFI_GUID& protocol, EFI_EVENT_NOTIFY notify, void* context) {
  const EFI_STATUS status = Create(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, notify, context);
  void* registration;
  return EFI_ERROR(status) ? status : CloseOnError(gBS->RegisterProtocolNotify(&protocol, event_, &registration));
}

[[nodiscard]] EFI_STATUS Event::JoinGroup(const EFI_GUID& group, EFI_EVENT_NOTIFY notify, void* context) {
  Close();
  return gBS->CreateEventEx(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, notify, context, &group, &event_);
}

void Event::Close() {
  if (event_) IgnoreStatus(gBS->CloseEvent(release()), "released on the way out: nothing is left to undo");
}

[[nodiscard]] EFI_STATUS Event::Create(uint32_t type, EFI_TPL level, EFI_EVENT_NOTIFY notify, void* context) {
  Close();
  return gBS->CreateEvent(type, level, notify, context, &event_);
}

[[nodiscard]] EFI_STATUS Event::CloseOnError(EFI_STATUS status) {
  if (EFI_ERROR(status)) Close();
  return status;
}

namespace {

EFIAPI void DoNothing(EFI_EVENT, void*) {}

}  // namespace

[[nodiscard]] EFI_STATUS SignalEventGroup(const EFI_GUID& group) {
  Event member;
  const EFI_STATUS status = member.JoinGroup(group, DoNothing);
  if (!EFI_ERROR(status)) member.Signal();
  return status;
}
