#include "screens/events/question_changes.h"

#include "engine/boot/boot_options.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/questions/callbacks.h"
#include "forms/questions/date_time.h"
#include "forms/questions/question_helpers.h"
#include "forms/records/form_tables.h"
#include "forms/strings/hii_strings.h"
#include "forms/variables/leaving_setup.h"
#include "forms/variables/variable_cache.h"
#include "gui/display/compositor.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "platform/scope_exit.h"
#include "screens/core/item_refresh.h"
#include "screens/core/screen_state.h"
#include "screens/core/templates.h"
#include "screens/dialogs/password_dialog.h"
#include "screens/engine_pages/navigation.h"
#include "screens/events/special_actions.h"

// A driver's callback may replace the forms, so each of these works on a copy of its control, and reads no opcode after
// the call.
namespace {

ITEM_NODE* NodeOf(const ITEM_RECORD& record) { return FindItemNodeByRecord(&record, gScreens->currentPage); }

[[nodiscard]] EFI_STATUS TellDriver(const ControlRecord& control) {
  return control.IsInteractive() ? CallControlCallback(control, control.questionId, CallbackKind::Change) : EFI_SUCCESS;
}

// True when the cache has taken the value. The widget shows the new one already, so it is read back either way.
bool Store(ITEM_RECORD& record, const ControlRecord& control, ByteView value) {
  SaveControlOldValue(&control);
  bool taken =
      !EFI_ERROR(SetVariableValue(control.variableIndex, GetQuestionOffset(control), value.size(), value.data()));
  if (taken) {
    const EFI_STATUS status = TellDriver(control);
    taken = !EFI_ERROR(status) || status == EFI_NOT_FOUND;  // as from a package list without a driver
  }
  if (taken && control.flags & kControlResetRequired) SetResetOnExit(ResetReason::SettingNeedsReset);
  if (ITEM_NODE* node = NodeOf(record)) node->Raise(DirtyLevel::Text);
  return taken;
}

bool StoreNumber(ITEM_RECORD& record, const ControlRecord& control, uint64_t number) {
  return Store(record, control,
               BytesOf(number).first(std::min<size_t>(GetQuestionWidth(control.opcode), sizeof number)));
}

// Any other row's value, options and conditions may depend on a choice.
void ShowChoice() {
  if (gScreens->fixedPagesChanged) return RefreshCurrentPage();
  RefreshItemTexts(gScreens->IsInAdvancedMode() ? gScreens->enginePage : gScreens->currentPage);
  SyncCurrentPage();
}

void ShowEntry(const ITEM_RECORD& record) {
  MarkNumericItemsDirty(NodeOf(record));
  const ScopedValue writing(gScreens->writingValue, true);
  RefreshCurrentPage();
}

// The entries of a list hold copies of texts, which are made anew.
void AdoptLanguage(uint16_t pageId) {
  if (!AdoptCachedLanguage()) return;
  gScreens->fixedPagesChanged = true;
  ControlRecord* each = nullptr;
  for (uint32_t i = 0; !EFI_ERROR(GetPageControl(pageId, i, each)); ++i) ExpandSpecialControl(*each);
}

// False for a question that is not the choice of an option to delete.
bool DeleteChosenOption(const ControlRecord& control, uint16_t number) {
  switch (control.variableIndex) {
    case VARIDX_DELETE_BOOT_OPTION: LogIfFailed(DeleteBootOption(number), u"DeleteBootOption"); return true;
    case VARIDX_DELETE_DRIVER_OPTION: DeleteDriverOption(number); return true;
    default: return false;
  }
}

void ChooseOption(ITEM_RECORD& record, const ControlRecord& control, size_t index) {
  if (index >= record.options.options.size()) return;
  const uint64_t value = record.options.options[index].value;
  const bool taken = StoreNumber(record, control, value);
  if (control.variableIndex == VARIDX_LANGUAGE) AdoptLanguage(control.pageId);
  if (taken && index != 0 && DeleteChosenOption(control, value)) OpenEnginePage(gScreens->enginePage);
  ShowChoice();
}

void EnterText(ITEM_RECORD& record, const ControlRecord& control, const CHAR16* text) {
  ItemData padded;
  if (padded.Resize(GetQuestionWidth(control.opcode)) && !padded.empty()) {
    memcpy(padded.data(), text, std::min(StrSize(text), padded.size()));
    Store(record, control, padded);
  }
  ShowEntry(record);
}

// The half that the question does not show has gone on running while the picker was open.
void StoreDateTime(const ControlRecord& control, const EFI_TIME& picked) {
  EFI_TIME time = picked;
  IgnoreStatus(ReadDateTimeValue(control, time), "a failed read leaves the value that was set before it");
  if (control.type == ControlType::Date) {
    std::tie(time.Year, time.Month, time.Day) = std::tie(picked.Year, picked.Month, picked.Day);
  } else {
    std::tie(time.Hour, time.Minute, time.Second) = std::tie(picked.Hour, picked.Minute, picked.Second);
  }
  SaveControlOldValue(&control);
  if (!EFI_ERROR(WriteDateTimeValue(control, time)) && IsDateTimeInVariable(control))
    IgnoreStatus(TellDriver(control),
                 "the driver reports its own failures; the browser goes on as the standard has it");
}

void PickDateTime(ITEM_RECORD& record, const ControlRecord& control, const EFI_TIME* picked) {
  if (picked) StoreDateTime(control, *picked);
  if (ITEM_NODE* node = NodeOf(record)) node->Raise(DirtyLevel::Text);
  RefreshCurrentPage();
}

// A driver that has asked for a dialog or for another page keeps it.
void FollowLink(const ControlRecord& control) {
  const bool handled = RunSpecialItemAction(control);
  if (control.targetPageId == kNoPage) return;
  SaveControlOldValue(nullptr);
  if (handled && !control.IsInteractive()) return;
  const uint32_t pageBefore = CurrentPageIndex;
  const EFI_STATUS status = TellDriver(control);
  if (gScreens->IsCovered() || CurrentPageIndex != pageBefore) return;
  ShowEnginePage(!EFI_ERROR(status) || status == EFI_UNSUPPORTED ? control.targetPageId : control.pageId);
}

// Whatever the driver did to its store or its strings shows at once.
void RunAction(const ControlRecord& control) {
  IgnoreStatus(RouteActionConfig(&control),
               "the driver reports its own failures; the browser goes on as the standard has it");
  SaveControlOldValue(nullptr);
  IgnoreStatus(TellDriver(control), "the driver reports its own failures; the browser goes on as the standard has it");
  RefreshCurrentPage();
}

void ChangeValue(ITEM_RECORD& record, const ControlRecord& control, const void* data) {
  switch (control.type) {
    case ControlType::OneOf: return ChooseOption(record, control, *static_cast<const int32_t*>(data));
    case ControlType::Checkbox:
    case ControlType::Switch: StoreNumber(record, control, *static_cast<const int32_t*>(data)); return ShowChoice();
    case ControlType::Numeric:
      StoreNumber(record, control, *static_cast<const uint64_t*>(data));
      return ShowEntry(record);
    case ControlType::String: return EnterText(record, control, static_cast<const CHAR16*>(data));
    default: return;
  }
}

}  // namespace

void RedrawAfterDriver() { CCompositor::GetInstance().InvalidateScreen(); }

bool AdoptCachedLanguage() {
  const std::string_view code = CachedLanguageCode().substr(0, sizeof CurrentLanguage - 1);
  if (code == CurrentLanguage) return false;
  std::fill(std::begin(CurrentLanguage), std::end(CurrentLanguage), 0);
  std::copy(code.begin(), code.end(), CurrentLanguage);
  return true;
}

void ActivateQuestion(ITEM_RECORD& record, const void* data) {
  const ControlRecord control = *record.control;
  switch (control.type) {
    case ControlType::Reference: return FollowLink(control);
    case ControlType::Action: return RunAction(control);
    case ControlType::Password: return ShowPasswordDialog(record);
    case ControlType::Date:
    case ControlType::Time: return PickDateTime(record, control, static_cast<const EFI_TIME*>(data));
    default:
      if (data && record.kind == RecordKind::Value) ChangeValue(record, control, data);
  }
}
