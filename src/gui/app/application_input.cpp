// CApplication: reading keyboard and pointer, and handing their events to the listeners.
#include <algorithm>

#include "base/keyboard.h"
#include "engine/hooks.h"
#include "gui/app/application.h"
#include "gui/display/compositor.h"
#include "gui/input/input_dispatcher.h"

bool CApplication::PollKeyboard() {
  if (!ReadKey()) return false;
  DispatchKey();
  return true;
}

bool CApplication::ReadKey() {
  KeyCodeData key;
  if (keyCodes_) {
    if (EFI_ERROR(ReadKeyCode(*keyCodes_, key))) return false;
    DropWaitingKeys(*keyCodes_);
  } else {
    EFI_KEY_DATA data{};
    if (!textInput_ || EFI_ERROR(textInput_->ReadKeyStrokeEx(textInput_, &data))) return false;
    key = {data.Key.ScanCode, data.Key.UnicodeChar, data.KeyState.KeyShiftState, data.KeyState.KeyToggleState};
  }
  key_ = key;
  return true;
}

void CApplication::DropTypedKeys() {
  if (keyCodes_) return DropWaitingKeys(*keyCodes_);
  // A console that never runs dry must not hold the loop up.
  constexpr int kMostKeys = 64;
  EFI_KEY_DATA data{};
  for (int i = 0; textInput_ && i < kMostKeys && !EFI_ERROR(textInput_->ReadKeyStrokeEx(textInput_, &data)); ++i) {
  }
}

void CApplication::DispatchKey() {
  const ActionCode action = MapKeyToAction(key_);
  for (CFocusGroup* group : GetKeyListeners()) group->OnKey(action);
}

bool CApplication::AddKeyListener(CFocusGroup& group) {
  if (keyListenerCount_ == kMaxListeners) return false;
  keyListeners_[keyListenerCount_++] = &group;
  return true;
}

void CApplication::AddFocusElement(CElement& element, bool enabled) {
  for (CFocusGroup* group : GetKeyListeners()) group->Add(element, enabled);
}

void CApplication::SetFocus(CElement& element) {
  const WeakRef<CElement> target(&element);
  for (CFocusGroup* group : GetKeyListeners()) {
    if (target) group->SetFocus(*target);
  }
}

void CApplication::FocusFirst() {
  for (CFocusGroup* group : GetKeyListeners()) group->FocusFirst();
}

void CApplication::ClearFocusGroups() {
  for (CFocusGroup* group : GetKeyListeners()) group->Clear();
}

bool CApplication::PollPointer() {
  POINTER_RECORD record;
  if (!pointerAdapter_ || EFI_ERROR(pointerAdapter_->GetState(record))) return false;
  if (record.state == PointerState::WheelUp || record.state == PointerState::WheelDown) {
    DispatchWheel(record.state == PointerState::WheelUp ? SCAN_UP : SCAN_DOWN);
  } else {
    MovePointer(record.position);
    DispatchButtons(record.state);
  }
  return true;
}

// The modifiers stay those of the last real key.
void CApplication::DispatchWheel(uint16_t scanCode) {
  key_.scanCode = scanCode;
  key_.unicodeChar = 0;
  DispatchKey();
}

void CApplication::MovePointer(ScreenPoint position) {
  pointer_ = position;
  CElement* cursor = CCompositor::GetInstance().cursor;
  if (cursor && position != ScreenPoint{cursor->GetX(), cursor->GetY()}) cursor->SetPosition(position.x, position.y);
}

// The state is stored first: a listener may run a dialog, whose loop must not see the same change again.
void CApplication::DispatchButtons(PointerState state) {
  const PointerState before = std::exchange(held_, state);
  const bool leftWasDown = before == PointerState::LeftButton;
  const bool rightWasDown = before == PointerState::RightButton;
  switch (state) {
    case PointerState::LeftButton:
      Broadcast(leftWasDown ? &CPointerListener::OnPointerMove : &CPointerListener::OnLeftDown);
      if (rightWasDown) Broadcast(&CPointerListener::OnRightUp);
      return;
    case PointerState::RightButton:
      Broadcast(rightWasDown ? &CPointerListener::OnPointerMove : &CPointerListener::OnRightDown);
      if (leftWasDown) Broadcast(&CPointerListener::OnLeftUp);
      return;
    case PointerState::AuxButton:
      Broadcast(&CPointerListener::OnAuxButton);
      if (rightWasDown) Broadcast(&CPointerListener::OnRightUp);
      return;
    default:
      if (leftWasDown) Broadcast(&CPointerListener::OnLeftUp);
      if (rightWasDown) Broadcast(&CPointerListener::OnRightUp);
      Broadcast(&CPointerListener::OnPointerMove);
  }
}

void CApplication::Broadcast(void (CPointerListener::*event)(ScreenPoint)) {
  for (CPointerListener* listener : pointerListeners_) {
    if (listener) (listener->*event)(pointer_);
  }
}

void CApplication::ForgetLeftDown() {
  if (IsLeftDown()) held_ = PointerState::None;
}

bool CApplication::AddPointerListener(CPointerListener& listener) {
  if (HasPointerListener(listener)) return true;
  const auto slot = std::find(pointerListeners_.begin(), pointerListeners_.end(), nullptr);
  if (slot == pointerListeners_.end()) return false;
  *slot = &listener;
  return true;
}

void CApplication::RemovePointerListener(const CPointerListener& listener) {
  for (CPointerListener*& slot : pointerListeners_) {
    if (slot == &listener) slot = nullptr;
  }
}

bool CApplication::HasPointerListener(const CPointerListener& listener) const {
  return std::find(pointerListeners_.begin(), pointerListeners_.end(), &listener) != pointerListeners_.end();
}

CPointerListener::~CPointerListener() { CApplication::GetInstance().RemovePointerListener(*this); }

void CApplication::ClearHover() {
  for (CPointerListener* listener : pointerListeners_) {
    if (listener) listener->ClearHover();
  }
}

void CApplication::CancelPointerCapture() {
  CInputDispatcher& dispatcher = CInputDispatcher::GetInstance();
  dispatcher.CancelPress();
  for (CPointerListener*& slot : pointerListeners_) {
    if (slot && slot != &dispatcher) std::exchange(slot, nullptr)->OnLeftUp({});
  }
}
