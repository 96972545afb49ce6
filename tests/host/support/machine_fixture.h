// The fixture for tests of the whole program: a fresh board with the files of the real flash volume, on which the real
// driver is loaded and runs POST.
//
//   AddBootOption(1, "linux");
//   keyboard->Script({1s, SCAN_TAB, [&] { EXPECT_TRUE(console->Shows(u"Version")); }});
//   RunPost();
//   EXPECT_THAT(events, ElementsAre("linux"));
#pragma once

#include "engine/passwords/passwords.h"
#include "platform/partners/post_manager.h"
#include "tests/host/support/boot_options.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/uefi/display.h"
#include "tests/host/uefi/firmware_volume.h"
#include "tests/host/uefi/keyboard.h"
#include "tests/host/uefi/text_console.h"

class MachineTest : public FirmwareTest {
 protected:
  enum class Consoles { Present, Absent };

  // There is no pointer, so setup returns as soon as it is entered, until a test adds one.
  explicit MachineTest(Consoles consoles = Consoles::Present);

  static EFI_STATUS LoadDriver();
  static PostManagerProtocol& Post();

  // Loads the driver unless that was done, and calls the handshake. Gives its result; nothing when the run ended
  // otherwise: by host::Stop(), a boot option that takes the machine over, or after `limit`.
  std::optional<EFI_STATUS> RunPost(host::Duration limit = 60s);

  // The option goes to the end of BootOrder. When it starts, `name` is added to `events`; it then returns `result`, or
  // without one takes the machine over.
  void AddBootOption(uint16_t number, const std::string& name, std::optional<EFI_STATUS> result = std::nullopt,
                     uint32_t attributes = LOAD_OPTION_ACTIVE);

  // Runs `action` each time that the engine gives the signal (base/signal_guids.h).
  static void OnSignal(const EFI_GUID& signal, std::function<void()> action);
  // Adds `name` to `events` then.
  void RecordSignal(const EFI_GUID& signal, const std::string& name);

  static void SetTimeout(uint16_t seconds);
  static void SetQuietBoot(QuietBootMode mode);
  // An empty one is no password.
  static void SetPasswords(std::u16string user, std::u16string administrator);

  // Of the pixels that are not black; empty for a black screen.
  host::Display::Rectangle LitArea() const;

  host::FirmwareVolume volume;
  std::optional<host::Display> display;
  std::optional<host::TextConsole> console;
  std::optional<host::Keyboard> keyboard;
  std::vector<std::string> events;

 private:
  void FillVolume();
};
