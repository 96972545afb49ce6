/*
 * Stands between the readers of the console and the keyboard on the system table's input handle.
 * Reads through any of the three protocols take injected keys first, then ask the source, and drop
 * what the console lock swallows. Key notifications pass the same lock through slots.
 * InstallKeyboard must succeed before the protocol functions run, since they use the source
 * pointers unchecked.
 */
#include <algorithm>
#include <array>
#include <utility>

#include "platform/partners/key_code.h"
#include "platform/protocol.h"
#include "virtual-board/console/console.h"
#include "virtual-board/log/log.h"

namespace vboard {
namespace {

using Input = EFI_SIMPLE_TEXT_INPUT_PROTOCOL;
using InputEx = EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL;

Input* gSource;
InputEx* gSourceEx;

// Oldest key first; the first gInjectedCount entries are in use.
EFI_KEY_DATA gInjected[16];
size_t gInjectedCount;

bool TakeInjected(EFI_KEY_DATA& key) {
  if (gInjectedCount == 0) return false;
  key = gInjected[0];
  // The range ends at the count before the decrement: of 3 keys, entries 1 and 2 move to 0 and 1,
  // and 2 remain.
  std::copy(gInjected + 1, gInjected + gInjectedCount--, gInjected);
  return true;
}

// Scripts send the next key when they see this line. It does not say which key: that may be part of a password.
[[nodiscard]] EFI_STATUS NoteTaken(EFI_STATUS status, const EFI_INPUT_KEY* key) {
  // The key is looked at only after a successful read. An all-zero stroke, such as a change of
  // shift state alone, is not announced.
  if (!EFI_ERROR(status) && *key != EFI_INPUT_KEY{}) Log(u"key taken");
  return status;
}

EFIAPI EFI_STATUS ReadKeyStroke(Input*, EFI_INPUT_KEY* key) {
  // The source gives its own answer to a null key; the loop below would write through it.
  if (!key) return gSource->ReadKeyStroke(gSource, key);
  for (;;) {
    EFI_KEY_DATA injected;
    const EFI_STATUS status = TakeInjected(injected) ? (*key = injected.Key, EFI_SUCCESS)
                                                     : NoteTaken(gSource->ReadKeyStroke(gSource, key), key);
    // A swallowed key is not reported to the caller: the loop tries the next one, until a key
    // passes or the source returns an error, such as having no key ready. Injected keys face the
    // lock too.
    if (EFI_ERROR(status) || !SwallowedByLock(*key)) return status;
  }
}

EFIAPI EFI_STATUS ReadKeyStrokeEx(InputEx*, EFI_KEY_DATA* data) {
  if (!data) return EFI_INVALID_PARAMETER;
  for (;;) {
    const EFI_STATUS status =
        TakeInjected(*data) ? EFI_SUCCESS : NoteTaken(gSourceEx->ReadKeyStrokeEx(gSourceEx, data), &data->Key);
    if (EFI_ERROR(status) || !SwallowedByLock(data->Key)) return status;
  }
}

EFIAPI EFI_STATUS ReadKeyCode(KeyCodeProtocol*, KeyCodeData* key) {
  if (!key) return EFI_INVALID_PARAMETER;
  EFI_KEY_DATA data;
  // The protocol argument is unused there, so null will do. Going through this function gives key
  // codes the same queue, log line and lock.
  const EFI_STATUS status = ReadKeyStrokeEx(nullptr, &data);
  if (EFI_ERROR(status)) return status;
  *key = {.scanCode = data.Key.ScanCode,
          .unicodeChar = data.Key.UnicodeChar,
          .shiftState = data.KeyState.KeyShiftState,
          .toggleState = data.KeyState.KeyToggleState,
          .keyPosition = KeyPosition(data.Key)};
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS Reset(Input*, BOOLEAN extended) { return gSource->Reset(gSource, extended); }
EFIAPI EFI_STATUS ResetEx(InputEx*, BOOLEAN extended) { return gSourceEx->Reset(gSourceEx, extended); }
EFIAPI EFI_STATUS SetState(InputEx*, EFI_KEY_TOGGLE_STATE* state) { return gSourceEx->SetState(gSourceEx, state); }

// A key notification goes through one of these slots, so that the console lock can hold it back as it holds back
// the keys that are read. The source's handle names the registration.
struct KeyNotification {
  // Null marks a free slot.
  EFI_KEY_NOTIFY_FUNCTION notify;
  void* handle;
};

constexpr size_t kKeyNotificationSlots = 16;
constinit KeyNotification gNotifications[kKeyNotificationSlots] = {};

// A notify function receives the key and no context, so the slot number has to be part of the
// function itself. While input is locked the caller is told success and the key goes no further.
template <size_t slot>
EFIAPI EFI_STATUS NotifyUnlessLocked(EFI_KEY_DATA* key) {
  const EFI_KEY_NOTIFY_FUNCTION notify = gNotifications[slot].notify;
  return notify && !InputLocked() ? notify(key) : EFI_SUCCESS;
}

// Makes one function for each slot, so that entry n of the array serves gNotifications[n].
template <size_t... slots>
constexpr auto SlotFunctions(std::index_sequence<slots...>) {
  return std::array<EFI_KEY_NOTIFY_FUNCTION, sizeof...(slots)>{NotifyUnlessLocked<slots>...};
}

constexpr auto kSlotFunctions = SlotFunctions(std::make_index_sequence<kKeyNotificationSlots>());

EFIAPI EFI_STATUS RegisterKeyNotify(InputEx*, EFI_KEY_DATA* key, EFI_KEY_NOTIFY_FUNCTION notify, void** handle) {
  if (!key || !notify || !handle) return EFI_INVALID_PARAMETER;
  const auto free = std::find_if(std::begin(gNotifications), std::end(gNotifications),
                                 [](const KeyNotification& slot) { return slot.notify == nullptr; });
  if (free == std::end(gNotifications)) return EFI_OUT_OF_RESOURCES;
  const size_t slot = static_cast<size_t>(free - std::begin(gNotifications));
  const EFI_STATUS status = gSourceEx->RegisterKeyNotify(gSourceEx, key, kSlotFunctions[slot], handle);
  // Filled in only once the source has accepted, so a failed registration leaves the slot free.
  // Until then the slot's function finds null and does nothing.
  if (!EFI_ERROR(status)) *free = {notify, *handle};
  return status;
}

EFIAPI EFI_STATUS UnregisterKeyNotify(InputEx*, void* handle) {
  // Free slots hold a null handle, so the test of notify keeps a null argument from matching one.
  const auto found = std::find_if(std::begin(gNotifications), std::end(gNotifications),
                                  [&](const KeyNotification& slot) { return slot.notify && slot.handle == handle; });
  if (found == std::end(gNotifications)) return EFI_INVALID_PARAMETER;
  const EFI_STATUS status = gSourceEx->UnregisterKeyNotify(gSourceEx, handle);
  // Freed only when the source has let go. Otherwise a later registration could take the slot
  // while the old one still calls its function.
  if (!EFI_ERROR(status)) *found = {};
  return status;
}

Input gInput{Reset, ReadKeyStroke, nullptr};
InputEx gInputEx{ResetEx, ReadKeyStrokeEx, nullptr, SetState, RegisterKeyNotify, UnregisterKeyNotify};
KeyCodeProtocol gKeyCode{nullptr, ReadKeyCode, nullptr};

}  // namespace

void InjectKey(const EFI_KEY_DATA& key) {
  // When 16 keys are waiting, a further one is dropped.
  if (gInjectedCount < std::size(gInjected)) gInjected[gInjectedCount++] = key;
}

[[nodiscard]] EFI_STATUS InstallKeyboard(EFI_HANDLE& console) {
  gSource = HandleProtocol<Input>(gST->ConsoleInHandle);
  gSourceEx = HandleProtocol<InputEx>(gST->ConsoleInHandle);
  if (!gSource || !gSourceEx) return EFI_NOT_FOUND;
  // Callers wait on the source's own events. They are set before the protocols are installed, so
  // that nobody finds a null event there.
  gInput.WaitForKey = gSource->WaitForKey;
  gKeyCode.WaitForKey = gInputEx.WaitForKeyEx = gSourceEx->WaitForKeyEx;

  EFI_STATUS status = InstallProtocol(console, &gInput);
  if (!EFI_ERROR(status)) status = InstallProtocol(console, &gInputEx);
  return EFI_ERROR(status) ? status : InstallProtocol(console, &gKeyCode);
}

}  // namespace vboard
