#include "textui/objects/input_action.h"

#include "base/keyboard.h"
#include "engine/hook_calls.h"

namespace {

constexpr uint64_t kTickPeriod = 100 * kTimerMillisecond;
constexpr uint64_t kKeyWait = 50 * kTimerMillisecond;

void EFIAPI CountTick(EFI_EVENT, void* context) {
  auto& object = *static_cast<ActionObject*>(context);
  object.tickCounter = object.tickCounter + 1;
}

[[nodiscard]] EFI_STATUS ActionObjectCreate(ActionObject*& object) {
  if (!object) object = new ActionObject();
  if (!object) return EFI_OUT_OF_RESOURCES;
  object->methods = &ActionObject::Class;
  IgnoreStatus(object->timer.CreateTimerEvent(TimerPeriodic, kTickPeriod, CountTick, object),
               "keys work without the tick");
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS ActionObjectDestroy(ActionObject* object, bool free) {
  if (object) object->timer.CloseTimerEvent();
  if (free) delete object;
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS ActionObjectGet(ActionObject& object) {
  if (object.kind != InputKind::None) return EFI_SUCCESS;
  if (object.tickCounter > 0) {
    object.kind = InputKind::Tick;
    object.ticks = object.tickCounter;
    object.tickCounter = 0;
    return EFI_SUCCESS;
  }
  KeyCodeData key;
  if (EFI_ERROR(ReadKeyWithTimeout(key))) return EFI_UNSUPPORTED;
  object.kind = InputKind::Key;
  object.key = key;
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS ActionObjectClear(ActionObject& object) {
  static_cast<InputAction&>(object) = {};
  return EFI_SUCCESS;
}

ActionObject* NewActionObject() {
  ActionObject* object = nullptr;
  IgnoreStatus(ActionObject::Class.Create(object), "it fails only for want of memory, and then the object is null");
  return object;
}

void WaitForKeyOrTimeout(const KeyCodeProtocol& keyboard) {
  Event timeout;
  if (EFI_ERROR(timeout.CreateTimerEvent(TimerRelative, kKeyWait))) return;
  EFI_EVENT events[] = {keyboard.WaitForKey, timeout.get()};
  UINTN index = 0;
  if (!EFI_ERROR(gBS->WaitForEvent(std::size(events), events, &index))) return;
  // Waiting is refused inside a notification, and drivers show boxes from there too.
  while (EFI_ERROR(gBS->CheckEvent(keyboard.WaitForKey)) && !timeout.Check()) continue;
}

}  // namespace

constinit ActionObject::Methods ActionObject::Class{ActionObjectCreate, ActionObjectDestroy, ActionObjectGet,
                                                    ActionObjectClear};

ActionCode InputAction::Code() const {
  if (kind == InputKind::Pointer) return MapPointerToAction(&pointer);
  return IsKey() ? MapKeyToAction(key) : ACTION_NONE;
}

ActionScope::ActionScope() : action_(NewActionObject()), current_(CurrentAction, action_) {}

ActionScope::~ActionScope() {
  IgnoreStatus(ActionObject::Class.Destroy(action_, true), "released on the way out: nothing is left to undo");
}

[[nodiscard]] EFI_STATUS ReadKeyWithTimeout(KeyCodeData& key) {
  KeyCodeProtocol* keyboard = FindKeyCodeProtocol();
  if (!keyboard) return EFI_NOT_READY;
  WaitForKeyOrTimeout(*keyboard);
  const EFI_STATUS status = ReadKeyCode(*keyboard, key);
  if (!EFI_ERROR(status)) DropWaitingKeys(*keyboard);
  return status;
}
