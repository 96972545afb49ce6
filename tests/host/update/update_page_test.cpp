// The firmware update utility, as setup opens it when an update was asked for before the reset.
#include <gmock/gmock.h>

#include <list>

#include "engine/post/handshake.h"
#include "screens/core/board_item_control.h"
#include "tests/host/support/setup_test.h"
#include "tests/host/uefi/drive.h"
#include "update/update_utility.h"

namespace {

constexpr CHAR16 kEnter = u'\r';

class UpdatePage : public SetupTest {
 protected:
  void Open() {
    host::StoreValue(kEnterUpdateName, kEnterUpdateGuid, uint8_t{1});
    EnterSetup();
    ASSERT_TRUE(Shows(u"Please select the BIOS update method.")) << testing::PrintToString(Texts());
  }

  // Storage, chosen by two presses.
  void ChooseStorage() {
    Press(kEnter);
    EXPECT_TRUE(Shows(u"Please select the BIOS update method."));
    Press(kEnter);
    ASSERT_TRUE(Shows(u"KOVA VX Flash 3 Utility v03.00")) << testing::PrintToString(Texts());
  }

  std::list<host::Drive> drives;
  host::Drive& usb = drives.emplace_back(host::DevicePath().Pci(2).Usb(0).Partition(1));
};

TEST_F(UpdatePage, OpensOnceAndLeavesOnYesOnly) {
  Open();
  EXPECT_EQ(host::StoredValue<uint8_t>(kEnterUpdateName, kEnterUpdateGuid), 0);
  ChooseStorage();
  EXPECT_TRUE(Shows(u"File Path: fs0:\\"));
  EXPECT_TRUE(Shows(u"Internet (Offline)"));
  Press(SCAN_ESC);
  ASSERT_TRUE(Shows(u"Do you want to leave VX Flash 3?"));
  Press(SCAN_RIGHT);  // No
  Press(kEnter);
  EXPECT_TRUE(Shows(u"KOVA VX Flash 3 Utility v03.00"));
  Press(SCAN_ESC);
  ASSERT_TRUE(Shows(u"Do you want to leave VX Flash 3?")) << testing::PrintToString(Texts());
  Press(kEnter);
  EXPECT_FALSE(Shows(u"KOVA VX Flash 3 Utility v03.00")) << testing::PrintToString(Texts());
}

}  // namespace
