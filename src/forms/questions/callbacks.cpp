#include "forms/questions/callbacks.h"

#include "forms/ifr/opcode_fields.h"
#include "forms/packages/dynamic_pages.h"
#include "forms/questions/action_requests.h"
#include "forms/questions/callback_value.h"
#include "forms/questions/driver_call.h"
#include "forms/records/form_tables.h"
#include "forms/screen_calls.h"
#include "forms/variables/exit_actions.h"
#include "platform/scope_exit.h"

namespace {

// Each knows its field, so that one left over from another question is never used.
constinit Global<FieldBytes> SavedOldValue;
constinit Global<FieldBytes> SavedOldString;

struct KindAction {
  CallbackKind kind;
  EFI_BROWSER_ACTION action;
};

constexpr KindAction kActions[] = {
    {CallbackKind::Change, EFI_BROWSER_ACTION_CHANGING},
    {CallbackKind::Retrieve, EFI_BROWSER_ACTION_RETRIEVE},
    {CallbackKind::FormOpen, EFI_BROWSER_ACTION_FORM_OPEN},
    {CallbackKind::FormClose, EFI_BROWSER_ACTION_FORM_CLOSE},
    {CallbackKind::DefaultStandard, EFI_BROWSER_ACTION_DEFAULT_STANDARD},
    {CallbackKind::DefaultManufacturing, EFI_BROWSER_ACTION_DEFAULT_MANUFACTURING},
};

std::optional<EFI_BROWSER_ACTION> ActionOf(CallbackKind kind) {
  for (const KindAction& entry : kActions) {
    if (entry.kind == kind) return entry.action;
  }
  return std::nullopt;
}

// Tells a driver's own answer from a failure to reach the driver at all.
struct DriverAnswer {
  EFI_STATUS status;
  bool reached;
  EFI_BROWSER_ACTION action;

  bool TakesNoPart() const { return reached && status == EFI_UNSUPPORTED && action == EFI_BROWSER_ACTION_CHANGING; }
};

// A driver's refusal ends the call there: what it asked for in the same breath is not done.
DriverAnswer CallConfigAccess(EFI_HII_HANDLE handle, EFI_QUESTION_ID questionId, uint8_t type,
                              EFI_IFR_TYPE_VALUE& value, EFI_BROWSER_ACTION action) {
  EFI_HII_CONFIG_ACCESS_PROTOCOL* access = nullptr;
  EFI_BROWSER_ACTION_REQUEST request = EFI_BROWSER_ACTION_REQUEST_NONE;
  DriverAnswer answer{GetConfigAccess(handle, access), false, action};
  if (EFI_ERROR(answer.status)) return answer;
  {
    const DriverCallScope calling;
    const ScopedValue loading(LoadingDefaults, true);
    answer = {access->Callback(access, action, questionId, type, &value, &request), true, action};
  }
  if (!InDriverCall) RedrawAfterDriver();
  if (EFI_ERROR(answer.status)) return answer;

  answer.status = FinishDynamicReparse();
  if (request != EFI_BROWSER_ACTION_REQUEST_NONE) answer.status = ProcessActionRequest(request);
  return answer;
}

StoredField CallbackField(const ControlRecord& control) { return GetStoredField(control, OrderedListEntryCount); }

// The store that the driver means when it asks for the browser's data without naming one. A question without storage,
// such as a link, means the first store of its formset: its variable 0 is that of the board's own settings.
uint32_t ContextStore(const ControlRecord& control) {
  const bool hasStorage = control.variableIndex != 0 || GetQuestionHeader(control.opcode).VarStoreId != 0;
  if (hasStorage) return control.variableIndex;
  const std::span<const VariableRecord> variables = Variables();
  const auto first = std::find_if(variables.begin(), variables.end(),
                                  [&](const VariableRecord& record) { return record.handle == control.handle; });
  return first == variables.end() ? control.variableIndex : static_cast<uint32_t>(first - variables.begin());
}

FieldBytes RoomToSave(const ControlRecord* control) {
  return control && control->IsInteractive() ? FieldBytes(CallbackField(*control)) : FieldBytes();
}

// The calls that one event on one question takes.
class QuestionCall {
 public:
  // Takes the saved values with it: the driver may start another call before this one is over.
  QuestionCall(const ControlRecord& control, EFI_QUESTION_ID questionId)
      : control_(control),
        questionId_(questionId),
        oldValue_(std::move(*SavedOldValue)),
        typedText_(std::move(*SavedOldString)) {}
  ~QuestionCall() { DiscardRequested = false; }

  EFI_STATUS Run(EFI_BROWSER_ACTION action) {
    if (action != EFI_BROWSER_ACTION_FORM_OPEN) return ExchangeValue(action);
    EFI_IFR_TYPE_VALUE nothing{};
    return CallDriver(action, EFI_IFR_TYPE_UNDEFINED, nothing);
  }

 private:
  EFI_STATUS CallDriver(EFI_BROWSER_ACTION action, uint8_t type, EFI_IFR_TYPE_VALUE& value) {
    const CallbackContextScope context(control_.handle, ContextStore(control_));
    DiscardRequested = false;
    return CallConfigAccess(control_.handle, questionId_, type, value, action).status;
  }

  // A driver that does not care about a change lets it happen, as if it had agreed. The browser keeps the value that
  // it handed over, whatever the driver did to it. Any other refusal stands.
  EFI_STATUS CallChanging(uint8_t type, CallbackValue& value) {
    const CallbackContextScope context(control_.handle, ContextStore(control_));
    DiscardRequested = false;
    const DriverAnswer answer =
        CallConfigAccess(control_.handle, questionId_, type, value.Value(), EFI_BROWSER_ACTION_CHANGING);
    if (!answer.TakesNoPart()) return answer.status;
    value.RestorePassed();
    return EFI_SUCCESS;
  }

  // The driver is handed the new value while its store still holds the old one.
  EFI_STATUS PrepareValue(CallbackValue& value) {
    const StoredField field = CallbackField(control_);
    const EFI_STATUS status = value.Load(field, std::move(typedText_));
    const bool restore = !EFI_ERROR(status) && oldValue_ && oldValue_.Field() == field;
    return restore ? oldValue_.WriteToCache() : status;
  }

  EFI_STATUS ExchangeValue(EFI_BROWSER_ACTION action) {
    CallbackValue value(control_);
    const auto type = value.Type();
    if (!type) return EFI_SUCCESS;
    const bool changing = action == EFI_BROWSER_ACTION_CHANGING;
    EFI_STATUS status = PrepareValue(value);
    if (!EFI_ERROR(status) && changing && !value.KeepAsPassed()) status = EFI_OUT_OF_RESOURCES;
    if (EFI_ERROR(status)) return status;

    status = changing ? CallChanging(*type, value) : CallDriver(action, *type, value.Value());
    if ((status == EFI_SUCCESS || status == EFI_NOT_FOUND) && !DiscardRequested) value.Store();
    if (changing && status == EFI_SUCCESS && type != EFI_IFR_TYPE_REF) {
      CallDriver(EFI_BROWSER_ACTION_CHANGED, *type, value.Value());
    }
    return status;
  }

  const ControlRecord control_;
  const EFI_QUESTION_ID questionId_;
  const FieldBytes oldValue_;
  FieldBytes typedText_;
};

void CallInteractiveControls(uint32_t page, CallbackKind kind) {
  ControlRecord* control = nullptr;
  for (uint32_t index = 0; !EFI_ERROR(GetPageControl(page, index, control)); ++index) {
    if (!control->IsInteractive()) continue;
    SaveControlOldValue(nullptr);
    CallControlCallback(*control, control->questionId, kind);
  }
}

}  // namespace

EFI_STATUS InvokeConfigAccessCallback(EFI_HII_HANDLE handle, EFI_QUESTION_ID questionId, uint8_t type,
                                      EFI_IFR_TYPE_VALUE& value, EFI_BROWSER_ACTION action) {
  return CallConfigAccess(handle, questionId, type, value, action).status;
}

EFI_STATUS CallControlCallback(const ControlRecord& control, EFI_QUESTION_ID questionId, CallbackKind kind) {
  QuestionCall call(control, questionId);
  const auto action = ActionOf(kind);
  if (!action) return EFI_UNSUPPORTED;
  return control.handle == kEngineStrings ? EFI_SUCCESS : call.Run(*action);
}

EFI_STATUS CallActionControlCallback(const ControlRecord& control, EFI_QUESTION_ID questionId) {
  EFI_IFR_TYPE_VALUE value{};
  value.string = GetQuestionHeader(control.opcode).Header.Prompt;
  const CallbackContextScope context(control.handle, ContextStore(control));
  const DriverAnswer answer =
      CallConfigAccess(control.handle, questionId, EFI_IFR_TYPE_OTHER, value, EFI_BROWSER_ACTION_CHANGING);
  return answer.TakesNoPart() ? EFI_SUCCESS : answer.status;
}

void SaveControlOldValue(const ControlRecord* control) {
  FieldBytes value = RoomToSave(control);
  if (value) value.ReadFromCache();
  *SavedOldValue = value.Field().width > 0 ? std::move(value) : FieldBytes();
}

void SaveControlOldString(const ControlRecord* control, const CHAR16* text) {
  *SavedOldString = RoomToSave(control);
  if (*SavedOldString && text) SavedOldString->SetText(text);
}

void CallAllInteractiveControls(CallbackKind kind) {
  const ScopedValue loading(LoadingDefaults, true);
  for (uint32_t page = 0; page < Pages().size(); ++page) CallInteractiveControls(page, kind);
}

EFI_STATUS SendChangedCallback(EFI_HII_HANDLE handle, EFI_QUESTION_ID questionId, uint64_t value) {
  EFI_HII_CONFIG_ACCESS_PROTOCOL* access = nullptr;
  const EFI_STATUS status = GetConfigAccess(handle, access);
  if (EFI_ERROR(status)) return status;
  {
    EFI_IFR_TYPE_VALUE number{};
    number.u64 = value;
    EFI_BROWSER_ACTION_REQUEST ignored = EFI_BROWSER_ACTION_REQUEST_NONE;
    const DriverCallScope calling;
    access->Callback(access, EFI_BROWSER_ACTION_CHANGED, questionId, EFI_IFR_TYPE_NUM_SIZE_64, &number, &ignored);
  }
  return FinishDynamicReparse();
}
