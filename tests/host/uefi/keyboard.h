// The console's keyboard, and a user who types on it.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <variant>

#include "platform/efi/console.h"
#include "platform/partners/key_code.h"
#include "tests/host/uefi/clock.h"
#include "tests/host/uefi/handles.h"

namespace host {

// Made from a character (u'a', CHAR_TAB) or a scan code (SCAN_F10).
struct Key {
  constexpr Key(CHAR16 typed) : character(typed) {}
  constexpr Key(decltype(SCAN_NULL) scan) : scanCode(scan) {}

  // Key(SCAN_DELETE).With(EFI_LEFT_CONTROL_PRESSED)
  constexpr Key With(uint32_t held) const {
    Key key = *this;
    key.modifiers |= held;
    return key;
  }

  uint16_t scanCode = SCAN_NULL;
  CHAR16 character = CHAR_NULL;
  uint32_t modifiers = 0;
  uint32_t position = 0;
};

inline constexpr Key kEnter = CHAR_CARRIAGE_RETURN;

class Keyboard : EFI_SIMPLE_TEXT_INPUT_PROTOCOL, EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL, KeyCodeProtocol {
 public:
  enum class Protocols { TextInput, AndInputEx, AndKeyCode };

  // A key, a text to type, a pause, or something for the test to do, such as looking at a box that is open.
  using Step = std::variant<Key, std::u16string, Duration, std::function<void()>>;

  // Becomes gST->ConIn.
  explicit Keyboard(Protocols protocols = Protocols::AndKeyCode);
  ~Keyboard();

  // The key is waiting from now on, like one typed ahead.
  void Press(Key key);

  // Script({SCAN_DOWN, u"secret", [&] { EXPECT_...; }, 2s, kEnter})
  // Each key or action comes only when the program has looked for a key in vain a few times, as it does while it waits
  // for the user. Dropping typed-ahead keys therefore drops none of these.
  void Script(const std::vector<Step>& steps);
  // How often, and for how long, it must have looked in vain.
  void SetPace(size_t polls, Duration time) { pace_ = {polls, time}; }

  // Whether every step was played and every key read.
  bool Done() const { return script_.empty() && waiting_.empty(); }

  EFI_HANDLE Handle() const { return device_.Handle(); }

  EFI_KEY_TOGGLE_STATE toggleState = EFI_TOGGLE_STATE_VALID;

 private:
  struct Pace {
    size_t polls;
    Duration time;
  };
  struct Listener {
    EFI_KEY_DATA key;
    EFI_KEY_NOTIFY_FUNCTION notify;
  };

  bool HasKey();
  void PlayStep();
  std::optional<Key> TakeKey();
  EFI_KEY_DATA Describe(const Key& key) const;

  EFI_STATUS OnReset(BOOLEAN);
  EFI_STATUS OnRead(EFI_INPUT_KEY* key);
  EFI_STATUS OnReadEx(EFI_KEY_DATA* data);
  EFI_STATUS OnReadKeyCode(KeyCodeData* data);
  EFI_STATUS OnSetState(EFI_KEY_TOGGLE_STATE* state);
  EFI_STATUS OnRegister(EFI_KEY_DATA* key, EFI_KEY_NOTIFY_FUNCTION notify, void** handle);
  EFI_STATUS OnUnregister(void* handle);

  std::deque<Key> waiting_;
  std::deque<Step> script_;
  Pace pace_{4, 20ms};
  size_t vainPolls_ = 0;
  Duration nextStepAt_{};
  std::map<void*, Listener> listeners_;
  Device device_;
};

}  // namespace host
