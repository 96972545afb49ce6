// A user who presses whatever keys, moves and clicks the pointer anywhere, and now and then another driver that
// publishes, changes or withdraws its forms. The same seed gives the same actions.
#pragma once

#include <random>

#include "tests/host/support/fake_form_driver.h"
#include "tests/host/uefi/display.h"
#include "tests/host/uefi/keyboard.h"
#include "tests/host/uefi/pointer.h"

class RandomUser {
 public:
  RandomUser(uint64_t seed, host::Keyboard& keyboard, host::Pointer& pointer, host::Display::Resolution screen);

  // The key held at power-on: into setup, into the boot menu, or none.
  host::Key EntryKey();
  // One key, one report or gesture of the pointer, a pause, or a change of the other driver's forms.
  void Act();

  // The keys that must lead out of setup from wherever it is: the n-th of them.
  static host::Key ExitKey(size_t n);

 private:
  void PressKey();
  void UsePointer();
  void ChangeForms();
  host::Key AnyKey();
  int32_t Coordinate(uint32_t extent);
  size_t Below(size_t limit) { return std::uniform_int_distribution<size_t>(0, limit - 1)(random_); }

  std::mt19937_64 random_;
  host::Keyboard& keyboard_;
  host::Pointer& pointer_;
  host::Display::Resolution screen_;
  FakeFormDriver other_{7};
  bool published_ = false;
};
