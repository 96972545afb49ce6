#include "forms/questions/driver_call.h"
#include "tests/host/support/forms_fixture.h"
#include "tests/host/support/gui_fixture.h"

namespace {

class FormsInTheMainLoop : public FormsTest, public GuiRig {};

// The loop runs inside a driver's callback when that driver shows forms of its own.
TEST_F(FormsInTheMainLoop, ChangeOnceNoDriverIsBeingCalled) {
  OpenGui();
  const EFI_HII_HANDLE driver = Parse(Ifr().Formset().Form(1));
  {
    const DriverCallScope inDriver;
    Update(driver, Ifr().Formset().Form(1).Text());
    Settle();
    EXPECT_EQ(Page(1).controlCount, 0u);
  }
  Settle();
  EXPECT_EQ(Page(1).controlCount, 1u);
}

}  // namespace
