// The fixture for tests of the text-mode setup program: a driver's forms, a console and a running application.
#pragma once

#include "tests/host/support/form_driver_fixture.h"
#include "tests/host/uefi/keyboard.h"
#include "tests/host/uefi/text_console.h"
#include "textui/setup/setup_objects.h"
#include "textui/text_screen.h"

class TextSetupTest : public FormDriverTest {
 protected:
  TextSetupTest();
  ~TextSetupTest() override;

  // A formset whose store 1 holds `store`, opened at form 1.
  static Ifr Forms(uint16_t storeSize);
  // Builds every page, and shows form 1.
  void Start(const Ifr& forms, host::StringTable strings, host::Bytes store, TextSize size = {100, 31});

  PageObject& Current() const { return *app->CurrentPage(); }
  FrameObject& Controls() const { return *Current().FrameOf(FrameKind::Controls); }
  ControlBase& Focused() const { return *Controls().Focused(); }

  // The whole console after the page was drawn.
  std::string Screen();
  // The rows of the control frame, without the blanks at their ends.
  std::string ControlRows();
  EFI_STATUS Press(host::Key key);
  EFI_STATUS Click(uint32_t column, uint32_t row, TextPointerKind kind = TextPointerKind::Click);

  host::TextConsole console{host::TextConsole::kMode100x31};
  host::Keyboard keyboard;
  ApplicationObject* app = nullptr;
};
