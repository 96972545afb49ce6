#include "forms/packages/refresh_events.h"

#include "forms/questions/callbacks.h"
#include "forms/questions/question_helpers.h"
#include "forms/records/form_tables.h"
#include "lib/status_codes.h"
#include "platform/events.h"
#include "platform/global.h"
#include "platform/vector.h"

namespace {

struct RefreshEntry {
  EFI_HII_HANDLE handle;
  Event event;
};

constinit Global<Vector<RefreshEntry>> gRefreshList;

void EFIAPI RefreshEventNotify(EFI_EVENT, void* context) {
  const ControlRecord& control = *static_cast<const ControlRecord*>(context);
  LogIfFailed(RefreshControlValue(control), u"RefreshControlValue");
  if (!control.IsInteractive()) return;
  SaveControlOldValue(&control);
  IgnoreStatus(CallControlCallback(control, control.questionId, CallbackKind::Change),
               "the driver reports its own failures; the browser goes on as the standard has it");
}

}  // namespace

[[nodiscard]] EFI_STATUS CreateRefreshEvent(ControlRecord& control) {
  const IfrOpcode* refreshId = FindInScope(control.opcode, EFI_IFR_REFRESH_ID_OP);
  if (!refreshId) return EFI_UNSUPPORTED;
  const auto group = ReadField<EFI_GUID>(refreshId, offsetof(EFI_IFR_REFRESH_ID, RefreshEventGroupId));
  RefreshEntry entry{control.handle, {}};
  if (EFI_ERROR(entry.event.JoinGroup(group, RefreshEventNotify, &control))) return EFI_UNSUPPORTED;
  return gRefreshList->Append(std::move(entry)) ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

[[nodiscard]] EFI_STATUS CreateRefreshEvents(const PageRecord& page) {
  for (ControlRecord* control : PageControls(page)) {
    if (!(control->flags & kControlRefreshEvent)) continue;
    if (const EFI_STATUS status = CreateRefreshEvent(*control); EFI_ERROR(status)) return status;
  }
  return EFI_SUCCESS;
}

void CloseRefreshEventsOf(EFI_HII_HANDLE handle) {
  gRefreshList->RemoveIf([&](const RefreshEntry& entry) { return entry.handle == handle; });
}

void CloseRefreshEvents() { gRefreshList->Clear(); }
