#include "forms/variables/exit_actions.h"

#include "base/signal_guids.h"
#include "engine/hook_calls.h"
#include "forms/config/varstore_access.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/questions/callbacks.h"
#include "forms/questions/conditions.h"
#include "forms/records/form_tables.h"
#include "forms/variables/default_sets.h"
#include "forms/variables/leaving_setup.h"
#include "forms/variables/order_handlers.h"
#include "lib/services.h"
#include "lib/status_codes.h"
#include "platform/partners/post_manager.h"
#include "platform/scope_exit.h"
#include "textui/message_calls.h"

namespace {

constexpr uint8_t kYes = 0;
constexpr uint16_t kNoOffset = 0xFFFF;

// These hold state and choices, not settings.
constexpr uint32_t kNeverDefaulted[] = {
    VARIDX_LANGUAGE,           VARIDX_USER_DEFAULTS,     VARIDX_HDD_SECURITY,
    VARIDX_DELETE_BOOT_OPTION, VARIDX_ADD_BOOT_OPTION,   VARIDX_LEGACY_GROUP_COUNT,
    VARIDX_BOOT_NOW,           VARIDX_ADD_DRIVER_OPTION, VARIDX_DELETE_DRIVER_OPTION};

uint8_t Ask(const MessageDescriptor* question) {
  return question ? ShowMessageBoxFromDescriptor(*question, kBoxYesNo) : kYes;
}

// Loading defaults

bool DriverSetsDefault(const ControlRecord& control) {
  // Drivers are asked for the standard default whichever set is loaded.
  return control.IsInteractive() &&
         CallControlCallback(control, control.questionId, CallbackKind::DefaultStandard) != EFI_UNSUPPORTED;
}

void LoadControlDefault(const VarCacheArray& set, const ControlRecord& control) {
  if (!control.opcode || DriverSetsDefault(control) || (control.flags & kControlExpressionDefault)) return;

  const uint32_t index = control.variableIndex;
  const ByteView defaults = set.Bytes(index);
  const size_t width = control.type == ControlType::OrderedList ? control.valueWidth : GetQuestionWidth(control.opcode);
  const uint16_t offset = GetQuestionOffset(control);
  if (width == 0 || offset == kNoOffset || !FitsIn(offset, width, defaults.size())) return;
  if (std::find(std::begin(kNeverDefaulted), std::end(kNeverDefaulted), index) != std::end(kNeverDefaulted)) return;

  switch (index) {
    case VARIDX_BOOT_ORDER:
    case VARIDX_DRIVER_ORDER:
    case VARIDX_LEGACY_DEV_ORDER: CachedOrders.loadDefaultOrder(index, defaults); break;
    default:
      LogIfFailed(CopyVariableBytes(kWriteBytes, *VariableCache, index, offset, defaults.subspan(offset, width)),
                  u"CopyVariableBytes");
  }
}

// By index, because a driver may change its forms when it is called.
void LoadControlDefaults(const VarCacheArray& set) {
  for (uint32_t page = 0; page < Pages().size(); ++page) {
    for (size_t i = 0; Pages()[page]->IsPresent() && i < PageControls(*Pages()[page]).size(); ++i) {
      LoadControlDefault(set, *PageControls(*Pages()[page])[i]);
    }
  }
}

// Saving

bool FormChecksRefuse() {
  const auto isInconsistent = [](const PageRecord* page) { return page->IsPresent() && CheckInconsistentIf(*page); };
  return CheckNoSubmitIf() || std::any_of(Pages().begin(), Pages().end(), isInconsistent);
}

void AnnouncePendingReset() {
  constexpr uint16_t kPending = 1;
  uint32_t index;
  if (ResetOnExit && FindVariableByStoreId(&index))
    LogIfFailed(SetVariableValue(index, 0, sizeof(kPending), &kPending), u"SetVariableValue");
}

// Only the loss of a change is an error: a locked variable may well refuse its own value.
[[nodiscard]] EFI_STATUS SaveVariable(uint32_t index) {
  if (VariableCache->Bytes(index).empty()) return EFI_SUCCESS;
  // A copy, because a driver can reach the cache while it stores its values.
  const VarCacheEntry value = GetCachedVariableCopy(index);
  if (value.empty()) return EFI_OUT_OF_RESOURCES;

  const bool routed = !UsesVariableServices(index, Variables()[index]);
  const VarCacheEntry stored = ReadVariableByIndex(index);
  const EFI_STATUS status = WriteVariableByIndex(index, value);
  // A driver that neither reads nor writes its store keeps the values only while its form is open.
  if (routed && stored.empty() && (status == EFI_NOT_FOUND || status == EFI_UNSUPPORTED)) return EFI_SUCCESS;
  const bool changed = !SameBytes(value, stored.empty() ? StdDefaultsCache->Bytes(index) : ByteView(stored));
  return changed ? status : EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS SaveByIndex(uint32_t index) {
  switch (index) {
    case VARIDX_BOOT_ORDER:
    case VARIDX_DRIVER_ORDER:
    case VARIDX_LEGACY_DEV_ORDER: return CachedOrders.saveOrder(index);
    default: return SaveVariable(index);
  }
}

}  // namespace

[[nodiscard]] EFI_STATUS LoadPreviousValues(bool confirm) {
  const uint8_t answer = Ask(confirm ? &GetEngineMessage(EngineMessage::LoadPreviousValues) : nullptr);
  if (answer != kYes) return answer;

  const auto bootNow = CachedOrders.takeBootNowSelection();
  CachedOrders.restoreRemovedOptions();
  FreeVariableSnapshot();
  // What cannot be reloaded shows as an empty entry; the answer is still that of the notice below.
  LogIfFailed(LoadVariableCache(), u"Reloading the stored values");
  if (!StoredLanguage->empty())
    LogIfFailed(WriteVariableByIndex(VARIDX_LANGUAGE, *StoredLanguage), u"Writing back the language");
  HookAfterLoadPrevious();
  CachedOrders.restoreBootNowSelection(bootNow);
  SetResetOnExit(ResetReason::ChangesDiscarded);
  CallAllInteractiveControls(CallbackKind::Retrieve);
  return SignalProtocolEvent(kPreviousValuesLoadedSignal);
}

bool DiscardChangesAndExit() {
  if (Ask(&GetEngineMessage(EngineMessage::ExitWithoutSaving)) != kYes) return false;
  IgnoreStatus(LoadPreviousValues(false),
               "its status is only that of the notice to other drivers, and the reload itself is logged");
  SetSavedSinceEntry(SaveEvent::ChangesDiscarded);
  return true;
}

void LoadDefaultValues(const VarCacheArray& set, const MessageDescriptor* confirmation) {
  if (Ask(confirmation) != kYes) return;

  const auto bootNow = CachedOrders.takeBootNowSelection();
  {
    ScopedValue loading(LoadingDefaults, true);
    LoadControlDefaults(set);
    IgnoreStatus(SignalProtocolEvent(kDefaultsLoadedSignal),
                 "a notice to whoever listens: nothing here waits for them");
  }
  CachedOrders.restoreBootNowSelection(bootNow);
  SetResetOnExit(ResetReason::DefaultsLoaded);
  HookAfterLoadDefaults();
}

SaveResult SaveChanges(const MessageDescriptor* confirmation) {
  if (Ask(confirmation) != kYes || FormChecksRefuse()) return {EFI_ABORTED};
  IgnoreStatus(SignalProtocolEvent(kBeforeSaveSignal), "a notice to whoever listens: nothing here waits for them");
  AnnouncePendingReset();

  EFI_STATUS status = EFI_SUCCESS;
  for (uint32_t index = 0; index < Variables().size(); ++index) KeepFirstError(status, SaveByIndex(index));
  *StoredLanguage = ReadVariableByIndex(VARIDX_LANGUAGE);

  HookAfterSave();
  IgnoreStatus(SignalProtocolEvent(kAfterSaveSignal), "a notice to whoever listens: nothing here waits for them");
  // A driver's own EFI_ABORTED must not pass for a refusal, of which the user has been told.
  return {status == EFI_ABORTED ? EFI_DEVICE_ERROR : status};
}

SaveResult SaveAllVariables() { return SaveChanges(nullptr); }

SaveResult SaveChangesAndReset() {
  const SaveResult result = SaveChanges(&GetEngineMessage(EngineMessage::SaveAndReset));
  if (result) {
    SetSavedSinceEntry(SaveEvent::Saved);
    SetResetOnExit(ResetReason::SavedToReset);
  }
  return result;
}
