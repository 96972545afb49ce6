// The graphical interface on the host, with a user at its keyboard and pointer.
//
//   OpenGui();
//   CButton* button = CreateWidget<CButton>(Content());
//   Click(button->GetElement());   // may open a dialog: the test goes on while the dialog's loop waits
//   Press(SCAN_ESC);
//   EXPECT_TRUE(MatchesReference(CaptureScreen(button->GetElement().GetBounds()), "button"));
#pragma once

#include <memory>
#include <optional>

#include "gui/app/application.h"
#include "gui/app/gui_session.h"
#include "gui/app/main_window.h"
#include "gui/display/compositor.h"
#include "tests/host/support/coroutine.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/support/screen.h"
#include "tests/host/uefi/display.h"
#include "tests/host/uefi/firmware_volume.h"
#include "tests/host/uefi/keyboard.h"
#include "tests/host/uefi/pointer.h"

struct GuiMachine {
  std::vector<host::Display::Resolution> videoModes = {{800, 600}, {1024, 768}, {1920, 1080}};
  host::Keyboard::Protocols keyboard = host::Keyboard::Protocols::AndKeyCode;
  bool fontFiles = true;
  bool pictures = true;
};

// A second base for any fixture that is a FirmwareTest. The program runs only inside the calls that let time pass;
// between them it waits in its innermost loop, and the test may look at and change whatever it likes.
class GuiRig {
 public:
  explicit GuiRig(const GuiMachine& machine = {});
  ~GuiRig() { CloseGui(); }

  // An empty main window with fonts and pictures, and the main loop.
  void OpenGui();
  // Instead: a program that opens the interface itself, such as RunGraphicalSetup. Settles.
  void Launch(std::function<void()> program);
  // Ends every loop and destroys all elements. A fixture calls it in its own destructor when a dying widget still
  // uses its members.
  void CloseGui();
  bool ProgramHasEnded() const { return !program_ || program_->HasEnded(); }

  // Runs until all input is handled, the screen is up to date and the animations are over. Animations without end get
  // a few seconds; anything else without end fails the test.
  void Settle();
  void RunFor(host::Duration duration);
  // Does something that may run a dialog, as an event handler would. Settles.
  void RunInLoop(std::function<void()> action);

  // Each of these settles after every key and every report of the pointer.
  void Press(host::Key key);
  void Type(std::u16string_view text);
  void MoveTo(ScreenPoint point);
  void HoldButton(PointerState button = PointerState::LeftButton);
  void ReleaseButton() { HoldButton(PointerState::None); }
  void Click(ScreenPoint point, PointerState button = PointerState::LeftButton);  // a wheel state turns the wheel
  void Click(const CElement& element) { Click(CentreOf(element)); }
  // In steps 10 ms apart, so that five or more make a flick.
  void Drag(ScreenPoint from, ScreenPoint to, int steps = 1);

  // What the display shows, once settled. The cursor starts in the middle.
  gfx::Bitmap CaptureScreen();
  gfx::Bitmap CaptureScreen(const gfx::IntRect& area) { return Crop(CaptureScreen(), area); }
  // The rectangles copied to the display since the last call.
  std::vector<gfx::IntRect> TakeBlits();
  // Fails when something changed without being invalidated: compares the display with everything painted afresh.
  testing::AssertionResult MatchesFullRepaint();

  static CApplication& App() { return CApplication::GetInstance(); }
  static CElement& Content() { return CMainWindow::GetInstance().GetElement(); }
  static ScreenPoint CentreOf(const CElement& element);
  static CElement& AddBox(CElement& parent, const gfx::IntRect& place, gfx::Color fill = gfx::kTransparent);
  // The widgets of one kind that are shown in an element and below it, in the order in which they are painted.
  template <class Widget>
  static std::vector<Widget*> WidgetsIn(const CElement* element) {
    std::vector<Widget*> found;
    CollectWidgets(element, [&](CWidget* widget) {
      if (auto* each = dynamic_cast<Widget*>(widget)) found.push_back(each);
    });
    return found;
  }
  // The texts that are shown there, empty ones left out.
  static std::vector<std::u16string> TextsIn(const CElement* element);

  host::Display display;
  host::Keyboard keyboard;
  host::Pointer pointer;
  host::FirmwareVolume volume;
  std::optional<EFI_RESET_TYPE> reset;  // what ended the launched program, if anything

 private:
  static void CollectWidgets(const CElement* element, const std::function<void(CWidget*)>& take);
  void RunUntil(std::function<bool()> condition);
  void OnPoll();
  bool IsBusy() const;
  gfx::Bitmap DisplayedPixels() const;

  std::optional<CGuiSession> session_;
  std::unique_ptr<Coroutine> program_;
  std::function<bool()> pauseWhen_;
  std::function<void()> nextAction_;
};

class GuiTest : public FirmwareTest, public GuiRig {
 protected:
  explicit GuiTest(const GuiMachine& machine = {}) : GuiRig(machine) {}
};
