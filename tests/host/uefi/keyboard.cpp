/*
 * Offers one queue of waiting keys to the program through up to three input protocols, and plays a
 * script of steps into that queue. Reads through each protocol, and checks of the shared wait
 * event, go through HasKey, which counts the looks that find nothing. Enough of those, over enough
 * virtual time, schedule PlayStep, which takes one step off the script and, for a key, calls
 * Press. Press queues the key and notifies the matching listeners.
 */
#include "tests/host/uefi/keyboard.h"

#include "tests/host/uefi/events.h"
#include "tests/host/uefi/services.h"

namespace host {

Keyboard::Keyboard(Protocols protocols)
    : EFI_SIMPLE_TEXT_INPUT_PROTOCOL{}, EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL{}, KeyCodeProtocol{} {
  // More than one base has a Reset or a WaitForKey, so those names need a pointer to the base that
  // is meant.
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL* input = this;
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* inputEx = this;
  KeyCodeProtocol* keyCode = this;
  Implement<&Keyboard::OnReset>(input->Reset);
  Implement<&Keyboard::OnRead>(ReadKeyStroke);
  Implement<&Keyboard::OnReset>(inputEx->Reset);
  Implement<&Keyboard::OnReadEx>(ReadKeyStrokeEx);
  Implement<&Keyboard::OnSetState>(SetState);
  Implement<&Keyboard::OnRegister>(RegisterKeyNotify);
  Implement<&Keyboard::OnUnregister>(UnregisterKeyNotify);
  Implement<&Keyboard::OnReadKeyCode>(ReadKey);
  input->WaitForKey = keyCode->WaitForKey = WaitForKeyEx = CreateWaitEvent([this] { return HasKey(); });

  // Whoever is notified of the protocols finds all of them, and the system table up to date.
  const EFI_TPL level = gBS->RaiseTPL(TPL_NOTIFY);
  device_.Install(input);
  if (protocols >= Protocols::AndInputEx) device_.Install(inputEx);
  if (protocols >= Protocols::AndKeyCode) device_.Install(keyCode);
  gST->ConIn = input;
  gST->ConsoleInHandle = Handle();
  gBS->RestoreTPL(level);
}

Keyboard::~Keyboard() {
  IgnoreStatus(gBS->CloseEvent(WaitForKeyEx), "released on the way out: nothing is left to undo");
  gST->ConIn = nullptr;
  gST->ConsoleInHandle = nullptr;
}

void Keyboard::Press(Key key) {
  waiting_.push_back(key);
  // Walks a copy, so a listener may register or unregister from within its notification.
  for (const auto& [handle, listener] : std::map(listeners_)) {
    EFI_KEY_DATA data = Describe(key);
    // A listener with shift state 0 gets the key under all modifiers; otherwise the states must be
    // equal, so one for left Ctrl alone misses left Ctrl with Shift.
    const uint32_t wanted = listener.key.KeyState.KeyShiftState;
    if (listener.key.Key == data.Key && (wanted == 0 || wanted == data.KeyState.KeyShiftState))
      IgnoreStatus(listener.notify(&data), "the stand-in has no one to tell");
  }
}

void Keyboard::Script(const std::vector<Step>& steps) {
  if (script_.empty()) vainPolls_ = 0;
  for (const Step& step : steps) {
    if (const auto* text = std::get_if<std::u16string>(&step)) {
      for (const CHAR16 character : *text) script_.emplace_back(Key(character));
    } else {
      script_.push_back(step);
    }
  }
}

// A step is played from the clock, outside the wait event's raised TPL.
bool Keyboard::HasKey() {
  if (!waiting_.empty()) return true;
  // The first vain look starts the wait, and max keeps a longer pause already set. At the default
  // pace, a first look at 0 ms sets 20 ms, and the fourth or a later look schedules the step once
  // 20 ms have passed.
  if (vainPolls_++ == 0) nextStepAt_ = std::max(nextStepAt_, Now() + pace_.time);
  if (!script_.empty() && vainPolls_ >= pace_.polls && Now() >= nextStepAt_) {
    // Starts the count anew, so the very next look does not schedule another step.
    vainPolls_ = 0;
    After(0s, [this] { PlayStep(); });
  }
  return false;
}

void Keyboard::PlayStep() {
  // Taken off the script before it runs, so an action may itself call Script.
  const Step step = std::move(script_.front());
  script_.pop_front();
  if (const auto* key = std::get_if<Key>(&step)) Press(*key);
  if (const auto* pause = std::get_if<Duration>(&step)) nextStepAt_ = Now() + *pause;
  if (const auto* action = std::get_if<std::function<void()>>(&step)) (*action)();
}

std::optional<Key> Keyboard::TakeKey() {
  if (!HasKey()) {
    // Time moves on with a vain read, so a program that only polls in a loop still reaches the
    // next step.
    Advance(kPollTime);
    return std::nullopt;
  }
  const Key key = waiting_.front();
  waiting_.pop_front();
  vainPolls_ = 0;
  return key;
}

EFI_KEY_DATA Keyboard::Describe(const Key& key) const {
  return {{key.scanCode, key.character}, {EFI_SHIFT_STATE_VALID | key.modifiers, toggleState}};
}

EFI_STATUS Keyboard::OnReset(BOOLEAN) {
  waiting_.clear();
  vainPolls_ = 0;
  return EFI_SUCCESS;
}

EFI_STATUS Keyboard::OnRead(EFI_INPUT_KEY* key) {
  EFI_KEY_DATA data;
  const EFI_STATUS status = OnReadEx(&data);
  if (!EFI_ERROR(status)) *key = data.Key;
  return status;
}

EFI_STATUS Keyboard::OnReadEx(EFI_KEY_DATA* data) {
  const std::optional<Key> key = TakeKey();
  *data = Describe(key.value_or(CHAR_NULL));
  return key ? EFI_SUCCESS : EFI_NOT_READY;
}

EFI_STATUS Keyboard::OnReadKeyCode(KeyCodeData* data) {
  const std::optional<Key> key = TakeKey();
  if (!key) return EFI_NOT_READY;
  *data = {key->scanCode, key->character, Describe(*key).KeyState.KeyShiftState, toggleState, key->position};
  return EFI_SUCCESS;
}

EFI_STATUS Keyboard::OnSetState(EFI_KEY_TOGGLE_STATE* state) {
  if (!(*state & EFI_TOGGLE_STATE_VALID)) return EFI_UNSUPPORTED;
  toggleState = *state;
  return EFI_SUCCESS;
}

EFI_STATUS Keyboard::OnRegister(EFI_KEY_DATA* key, EFI_KEY_NOTIFY_FUNCTION notify, void** handle) {
  *handle = NewOpaqueHandle();
  listeners_[*handle] = {*key, notify};
  return EFI_SUCCESS;
}

EFI_STATUS Keyboard::OnUnregister(void* handle) {
  return listeners_.erase(handle) != 0 ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
}

}  // namespace host
