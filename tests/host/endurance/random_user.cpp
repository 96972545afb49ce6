#include "tests/host/endurance/random_user.h"

#include "platform/protocol.h"

namespace {

using host::Key;

// Every key that some screen of setup or the boot menu reacts to.
constexpr Key kKeys[] = {
    SCAN_UP,     SCAN_DOWN,      SCAN_LEFT, SCAN_RIGHT, SCAN_HOME, SCAN_END, SCAN_PAGE_UP, SCAN_PAGE_DOWN,
    SCAN_INSERT, SCAN_DELETE,    SCAN_F1,   SCAN_F2,    SCAN_F3,   SCAN_F4,  SCAN_F5,      SCAN_F6,
    SCAN_F7,     SCAN_F8,        SCAN_F9,   SCAN_F10,   SCAN_F11,  SCAN_F12, SCAN_ESC,     CHAR_CARRIAGE_RETURN,
    CHAR_TAB,    CHAR_BACKSPACE, u' ',      u'+',       u'-',      u'y',     u'n',
};
constexpr uint32_t kModifiers[] = {EFI_LEFT_SHIFT_PRESSED, EFI_RIGHT_CONTROL_PRESSED, EFI_LEFT_ALT_PRESSED};
constexpr Key kEntryKeys[] = {SCAN_DELETE, SCAN_F2, SCAN_F8, SCAN_NULL};
// Esc closes any dialog and edit, F10 asks to save and leave, and Enter says yes. The update utility knows no F10:
// there Esc asks to leave and Enter says yes. Esc, Esc alone would be no way out of it, since when the first Esc asks,
// the second answers no, and every round after that would do the same.
constexpr Key kExitKeys[] = {SCAN_ESC, SCAN_ESC, SCAN_F10, CHAR_CARRIAGE_RETURN, SCAN_ESC, CHAR_CARRIAGE_RETURN};
constexpr PointerState kButtons[] = {PointerState::LeftButton, PointerState::RightButton, PointerState::WheelUp,
                                     PointerState::WheelDown};
constexpr host::Duration kLongestPause = 3s;

Ifr OtherForms(unsigned rows) {
  enum : uint16_t { kLevelAt = 1, kSize = 4 };
  static constexpr EFI_GUID kStore = "7E1D2C3B-4A59-4867-9F8E-A1B2C3D4E5F6"_guid;
  Ifr forms = Ifr().Formset().Varstore(1, kStore, "Other", kSize).Form(1);
  if (rows & 1) forms.Checkbox({.id = 1, .offset = 0, .flags = EFI_IFR_FLAG_CALLBACK, .prompt = 4}).End();
  if (rows & 2) forms.Numeric({.id = 2, .offset = kLevelAt, .prompt = 5}, 1, 0, 99).End();
  if (rows & 4) forms.Ref(2, {.id = 3, .store = 0, .prompt = 6}).End();
  forms.End();
  return forms.Form(2, 6).Checkbox({.id = 4, .offset = 0, .prompt = 4});
}

}  // namespace

RandomUser::RandomUser(uint64_t seed, host::Keyboard& keyboard, host::Pointer& pointer,
                       host::Display::Resolution screen)
    : random_(seed), keyboard_(keyboard), pointer_(pointer), screen_(screen) {
  other_.store.resize(4);
}

Key RandomUser::EntryKey() { return kEntryKeys[Below(std::size(kEntryKeys))]; }

Key RandomUser::ExitKey(size_t n) { return kExitKeys[n % std::size(kExitKeys)]; }

void RandomUser::Act() {
  const size_t choice = Below(100);
  if (choice < 60) return PressKey();
  if (choice < 92) return UsePointer();
  if (choice < 94) return ChangeForms();
  keyboard_.Script({std::chrono::duration_cast<host::Duration>(kLongestPause * Below(100) / 100)});
}

void RandomUser::PressKey() { keyboard_.Press(AnyKey()); }

Key RandomUser::AnyKey() {
  const size_t kind = Below(100);
  if (kind < 80) {
    Key key = kKeys[Below(std::size(kKeys))];
    return Below(8) == 0 ? key.With(kModifiers[Below(std::size(kModifiers))]) : key;
  }
  if (kind < 95) return Key(static_cast<CHAR16>(u' ' + Below(u'~' - u' ' + 1)));
  // Junk: a scan code or a character that nothing expects, or both at once.
  Key junk(static_cast<CHAR16>(Below(0x10000)));
  junk.scanCode = static_cast<uint16_t>(Below(3) == 0 ? Below(0x10000) : 0);
  junk.modifiers = static_cast<uint32_t>(Below(0x400));
  return junk;
}

// Mostly on the screen, sometimes a little past its edges.
int32_t RandomUser::Coordinate(uint32_t extent) { return static_cast<int32_t>(Below(extent + 40)) - 20; }

void RandomUser::UsePointer() {
  const int32_t x = Coordinate(screen_.width), y = Coordinate(screen_.height);
  const size_t gesture = Below(10);
  if (gesture < 4) return pointer_.MoveTo(x, y);
  if (gesture < 8) return pointer_.Click(x, y, kButtons[Below(std::size(kButtons))]);
  // A drag, fast or slow.
  pointer_.MoveTo(x, y);
  pointer_.Hold();
  for (size_t moves = 1 + Below(8); moves > 0; --moves) {
    pointer_.MoveTo(Coordinate(screen_.width), Coordinate(screen_.height));
  }
  pointer_.Release();
}

// As the board's own form driver can while setup runs.
void RandomUser::ChangeForms() {
  if (!published_) {
    other_.Publish(OtherForms(static_cast<unsigned>(Below(8))),
                   {{Ifr::kFormsetTitle, u"Other"}, {4, u"Switch"}, {5, u"Level"}, {6, u"More"}});
    published_ = true;
  } else if (Below(2) == 0) {
    other_.ReplaceForms(OtherForms(static_cast<unsigned>(Below(8))));
  } else {
    auto* database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
    IgnoreStatus(database->RemovePackageList(database, other_.Handle()),
                 "released on the way out: nothing is left to undo");
    published_ = false;
  }
}
