// Takes the firmware's own forms through a visit to setup, with a copy of the forms engine and without screens, and
// says what it made of them. It changes nothing, unless its load options are a SetupChange.
#include "base/state.h"
#include "forms/config/varstore_access.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/ifr/option_list.h"
#include "forms/packages/all_forms.h"
#include "forms/packages/package_lists.h"
#include "forms/packages/package_notify.h"
#include "forms/questions/callback_value.h"
#include "forms/questions/callbacks.h"
#include "forms/questions/conditions.h"
#include "forms/records/form_tables.h"
#include "forms/records/setup_data.h"
#include "forms/strings/hii_strings.h"
#include "forms/variables/default_sets.h"
#include "forms/variables/exit_actions.h"
#include "forms/variables/leaving_setup.h"
#include "platform/efi/firmware_volume.h"
#include "platform/efi/image.h"
#include "platform/protocol.h"
#include "tests/vm/guest.h"

namespace {

constexpr EFI_GUID kSetupDriverFile = "6B1F4D0A-93C7-4E58-A2D6-0C5E87B3F914"_guid;

struct SetupChange {
  uint16_t offset;
  uint16_t value;
};

EFI_STATUS LoadSetupData() {
  for (const EFI_HANDLE handle : HandlesWith<EFI_FIRMWARE_VOLUME2_PROTOCOL>()) {
    const auto* volume = HandleProtocol<EFI_FIRMWARE_VOLUME2_PROTOCOL>(handle);
    if (!EFI_ERROR(ReadSetupData(*volume, kSetupDriverFile))) return IndexSetupData();
  }
  return EFI_NOT_FOUND;
}

EFI_STATUS EnterForms() {
  SetPostState(PostPhase::SetupRunning);
  if (const EFI_STATUS status = ParseAllForms(); EFI_ERROR(status)) return status;
  CallAllInteractiveControls(CallbackKind::FormOpen);
  if (const EFI_STATUS status = LoadDefaultSets(); EFI_ERROR(status)) return status;
  if (const EFI_STATUS status = LoadVariableCache(&*StdDefaultsCache); EFI_ERROR(status)) return status;
  CallAllInteractiveControls(CallbackKind::Retrieve);
  DrainPackageNotifyQueue();
  return EFI_SUCCESS;
}

size_t ShownControls(const PageRecord& page) {
  size_t shown = 0;
  QuestionOptions options;
  for (const ControlRecord* control : PageControls(page)) {
    shown += EvaluateControlCondition(*control) != ConditionCode::Suppressed;
    IgnoreStatus(GetOptionList(*control, options), "the test judges what follows, not this status");
  }
  return shown;
}

EFI_STATUS DescribeFormsets() {
  for (const PackageListEntry& entry : PackageLists()) {
    size_t pages = 0, listed = 0, shown = 0;
    for (const PageRecord* page : Pages().subspan(1)) {
      if (page->handle != entry.handle) continue;
      ++pages;
      listed += (page->flags & kPageDynamic) != 0;
      shown += ShownControls(*page);
    }
    EFI_STRING_ID title = 0, help = 0;
    IgnoreStatus(GetHandleFormsetStrings(entry.handle, title, help), "the test judges what follows, not this status");
    Log(u"survey: formset '%s' pages=%ld listed=%ld shown=%ld", GetHiiString(entry.handle, title).get(), pages, listed,
        shown);
  }
  return EFI_SUCCESS;
}

// A driver that answers CHANGING with an error refuses the change, so the user cannot set that question; one that
// answers EFI_UNSUPPORTED only takes no part in it. Each question is offered its own value, and only CHANGING is sent,
// so that no driver acts on it.
bool RefusesChange(const ControlRecord& control) {
  CallbackValue value(control);
  const auto type = value.Type();
  if (!type || *type == EFI_IFR_TYPE_REF || *type == EFI_IFR_TYPE_OTHER ||
      IsOpcode(control.opcode, EFI_IFR_PASSWORD_OP))
    return false;
  if (EFI_ERROR(value.Load(GetStoredField(control), FieldBytes()))) return false;
  const EFI_STATUS status =
      InvokeConfigAccessCallback(control.handle, control.questionId, *type, value.Value(), EFI_BROWSER_ACTION_CHANGING);
  return EFI_ERROR(status) && status != EFI_UNSUPPORTED && status != EFI_NOT_FOUND;
}

EFI_STATUS DescribeRefusals() {
  for (const PageRecord* page : Pages().subspan(1)) {
    if (!page->IsPresent() || FormsetOf(*page).guid == kBoardFormsetGuid) continue;
    for (const ControlRecord* control : PageControls(*page)) {
      if (!control->IsInteractive() || !RefusesChange(*control)) continue;
      EFI_STRING_ID title = 0, help = 0;
      IgnoreStatus(GetHandleFormsetStrings(page->handle, title, help), "the test judges what follows, not this status");
      Log(u"survey: '%s' refuses a change of '%s'", GetHiiString(page->handle, title).get(),
          GetHiiString(page->handle, GetPromptStringId(control->opcode)).get());
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS MakeChange() {
  const auto& image = *HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(gImageHandle);
  const auto change = ReadAt<SetupChange>(ViewBytes(image.LoadOptions, image.LoadOptionsSize), 0);
  if (!change) return EFI_SUCCESS;
  uint16_t value;
  IgnoreStatus(GetVariableValue(VARIDX_SETUP, change->offset, sizeof(value), &value),
               "the test judges what follows, not this status");
  Log(u"survey: value=%d routed=%d", value, !UsesVariableServices(VARIDX_SETUP, Variables()[VARIDX_SETUP]));
  if (value != change->value) SetResetOnExit(ResetReason::SettingNeedsReset);
  return SetVariableValue(VARIDX_SETUP, change->offset, sizeof(change->value), &change->value);
}

// One failing check, of whichever driver, would refuse every save.
EFI_STATUS DescribeChecks() {
  for (const PageRecord* page : Pages()) {
    for (const ControlRecord* control : PageControls(*page)) {
      if (!control->IsCheck()) continue;
      const bool passes = EvaluateControlCondition(*control) == ConditionCode::None;
      Log(u"survey: a check in '%s' %s", GetHiiString(page->handle, page->title).get(), passes ? u"passes" : u"fails");
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS SaveAndLeave() {
  const EFI_STATUS status = SaveAllVariables().status;
  CallAllInteractiveControls(CallbackKind::FormClose);
  if (ResetOnExit && !EFI_ERROR(status)) gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
  return status;
}

}  // namespace

EFI_STATUS GuestMain() {
  EFI_STATUS status = EFI_SUCCESS;
  for (const auto step :
       {LoadSetupData, EnterForms, DescribeFormsets, DescribeChecks, DescribeRefusals, MakeChange, SaveAndLeave}) {
    if (!EFI_ERROR(status)) status = step();
  }
  FreeFormsData();
  Log(u"survey: done, %r", status);
  for (;;) asm volatile("hlt");
}
