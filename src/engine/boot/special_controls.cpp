#include "engine/boot/special_controls.h"

#include "base/state.h"
#include "engine/boot/boot_options.h"
#include "engine/boot/driver_health.h"
#include "engine/boot/launch.h"
#include "engine/passwords/hdd_security.h"
#include "engine/setup_calls.h"
#include "forms/questions/callbacks.h"
#include "forms/questions/special_conditions.h"
#include "forms/variables/exit_actions.h"
#include "forms/variables/leaving_setup.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "platform/partners/post_manager.h"
#include "textui/application.h"
#include "textui/message_calls.h"
#include "textui/text_screen.h"

namespace {

void SelectLegacyGroup(uint16_t n) {
  SelectLegacyBootGroup(n);
  if (!CurrentLegacyGroup()) return;
  const uint16_t count = CurrentLegacyGroup()->devices.size();
  LogIfFailed(SetVariableValue(VARIDX_BOOT_NOW, 0, sizeof(count), &count), u"SetVariableValue");
}

void SelectDrive(uint16_t n) {
  HddSecurityConfig config;
  IgnoreStatus(GetVariableValue(VARIDX_HDD_SECURITY, 0, sizeof(config), &config),
               "a failed read leaves the zero the buffer was filled with");
  FillHddSecurityConfig(config, n);
  LogIfFailed(SetVariableValue(VARIDX_HDD_SECURITY, 0, sizeof(config), &config), u"SetVariableValue");
  WipeBytes(&config, sizeof(config));
}

[[nodiscard]] EFI_STATUS LaunchFirstPath(std::u16string_view paths) {
  EFI_STATUS status = EFI_NOT_FOUND;
  while (!paths.empty() && EFI_ERROR(status)) {
    const size_t length = std::min(paths.find(u'|'), paths.size());
    CHAR16 path[kVariableNameCapacity];
    StrCopy(path, {paths.data(), length});
    if (length > 0) status = BootFilePathOnVolumes(path);
    paths.remove_prefix(std::min(length + 1, paths.size()));
  }
  return status;
}

// Nothing is booted on settings that need a reset, nor in a boot flow that stays in setup.
bool PrepareToLaunch() {
  if (ResetOnExit) {
    if (SaveChangesAndReset()) EndTextModeApplication();
    return false;
  }
  if (StayInSetup) return false;
  EndTextModeApplication();
  ClearConsoleForLaunch();
  return true;
}

void BootNow(uint16_t entry) {
  if (!PrepareToLaunch()) return;
  IgnoreStatus(BootEntryByIndex(entry), "a boot that fails returns here, and the next choice is offered");
  InitTextModeLayout();
}

void LaunchFile(const SpecialVariableRecord& variable) {
  SavedScreen screen = SaveTextScreen();
  if (!PrepareToLaunch()) return;
  const EFI_STATUS status = LaunchSpecialFile(variable);
  InitTextModeLayout();
  if (!EFI_ERROR(status)) return;
  RestoreTextScreen(std::move(screen));
  ShowMessageBoxFromDescriptor(GetEngineMessage(EngineMessage::ShellUnderSecureBoot), kBoxOk);
}

bool ActivateListEntry(const ControlRecord& control, SpecialListKind kind, uint16_t n) {
  switch (kind) {
    case SpecialListKind::BootEntries: BootNow(n); return true;
    case SpecialListKind::ExitActions: RunExitAction(n); return true;
    default: return SelectSpecialListEntry(control, kind, n);
  }
}

}  // namespace

bool ActivateSpecialControl(const ControlRecord& control) {
  const SpecialVariableRecord* variable = nullptr;
  const uint16_t n = GetConditionCompareValue(control, &variable);
  if (n == kNoCompareValue || !variable) return false;
  if (variable->flags & kSpecialListAction) return ActivateListEntry(control, variable->kind, n);
  if (!(variable->flags & (kSpecialLaunchFile | kSpecialLaunchPaths))) return false;
  LaunchFile(*variable);
  return true;
}

bool SelectSpecialListEntry(const ControlRecord& control, SpecialListKind kind, uint16_t n) {
  switch (kind) {
    case SpecialListKind::LinkTable:
      IgnoreStatus(SendChangedCallback(control.handle, control.questionId, n),
                   "the driver reports its own failures; the browser goes on as the standard has it");
      break;
    case SpecialListKind::LegacyGroups: SelectLegacyGroup(n); break;
    case SpecialListKind::HddSecurity: SelectDrive(n); break;
    case SpecialListKind::DriverHealthDrivers:
      LogIfFailed(SetDriverHealthControllerCount(n), u"SetDriverHealthControllerCount");
      break;
    case SpecialListKind::DriverHealthControllers: ProcessDriverHealthController(control, n); break;
    default: return false;
  }
  return true;
}

[[nodiscard]] EFI_STATUS LaunchSpecialFile(const SpecialVariableRecord& variable) {
  const EFI_STATUS status = variable.flags & kSpecialLaunchFile ? BootFvFileByGuid(variable.guid) : EFI_NOT_FOUND;
  return EFI_ERROR(status) && (variable.flags & kSpecialLaunchPaths) ? LaunchFirstPath(variable.name) : status;
}
