// Going round every page and dialog of setup again and again: whatever the first round cached, later rounds take no
// more pool. KOVA_POOL_ROUNDS makes the round trip longer.
#include <iostream>

#include "forms/records/form_tables.h"
#include "forms/screen_calls.h"
#include "gui/app/screen_calls.h"
#include "screens/engine_pages/navigation.h"
#include "screens/engine_pages/page_lookup.h"
#include "screens/front/boot_menu_popup.h"
#include "screens/front/date_time_dialog.h"
#include "screens/simple/simple_mode.h"
#include "tests/host/support/setup_test.h"
#include "tests/host/uefi/drive.h"
#include "virtual-board/fan_chip/fan_chip.h"

namespace {

constexpr size_t kShortRounds = 5;

// Each opens a dialog or another screen from advanced mode; the key after it closes that again.
constexpr std::pair<host::Key, host::Key> kDialogKeys[] = {
    {SCAN_F1, SCAN_ESC}, {SCAN_F2, SCAN_ESC},  {SCAN_F3, SCAN_ESC},  {SCAN_F5, SCAN_ESC},  {SCAN_F7, SCAN_F7},
    {SCAN_F9, SCAN_ESC}, {SCAN_F10, SCAN_ESC}, {SCAN_F12, SCAN_ESC}, {SCAN_ESC, SCAN_ESC},
};

class PoolGrowth : public SetupTest {
 protected:
  PoolGrowth() {
    EXPECT_EQ(vboard::InstallFanChip(), EFI_SUCCESS);
    AddBootOption(1, "linux", EFI_SUCCESS);
  }

  // Every page that can be shown, the dialogs of a few kinds of row, then every dialog of the function keys.
  void VisitEverything() {
    std::vector<uint32_t> pages;
    for (const PageRecord* page : Pages()) {
      if (IsShowablePage(*page)) pages.push_back(page->pageId);
    }
    for (const uint32_t page : pages) {
      RunInLoop([page] { ShowEnginePage(page); });
      FinishPageSlides();
      Settle();
    }
    OpenRowDialogs();
    for (void (*open)() : {ShowBootMenuPopup, OpenDateTimeDialog}) {
      RunInLoop(open);
      Press(SCAN_ESC);
    }
    for (const auto& [open, close] : kDialogKeys) {
      Press(open);
      Press(close);
      FinishPageSlides();
      Settle();
      ASSERT_TRUE(gScreens->IsInAdvancedMode() && !gScreens->IsCovered()) << "after key " << open.scanCode;
    }
  }

  // A password dialog and a confirmation.
  void OpenRowDialogs() {
    ShowStartPage();
    OpenRow(u"Security");
    OpenRow(u"Administrator Password");
    Press(SCAN_ESC);
    ShowStartPage();
    OpenTab(u"Exit");
    OpenRow(u"Discard Changes");
    Press(SCAN_ESC);
    ShowStartPage();
  }

  // As a return from the front page does: on Main, with its tab lit.
  void ShowStartPage() {
    RunInLoop(StartGraphicalSetup);
    FinishPageSlides();
    Settle();
  }

  host::Drive usbDrive;
};

TEST_F(PoolGrowth, DISABLED_VisitingEveryPageAndDialogAgainTakesNoMorePool) {
  const char* asked = std::getenv("KOVA_POOL_ROUNDS");
  const size_t rounds = asked ? std::strtoull(asked, nullptr, 10) : kShortRounds;
  EnterSetup();
  ASSERT_TRUE(gScreens->IsInAdvancedMode());
  const host::PoolMark mark;
  std::vector<size_t> inUse;
  for (size_t round = 0; round < rounds && !HasFatalFailure(); ++round) {
    VisitEverything();
    inUse.push_back(mark.LiveBytes());
  }
  ASSERT_GE(inUse.size(), 2u);
  for (size_t round = 1; round < inUse.size(); ++round) {
    EXPECT_LE(inUse[round], inUse[0]) << "round " << round + 1 << " took more than the first";
  }
  std::cout << "pool in use after rounds 1, 2 and " << inUse.size() << ": " << inUse[0] << ", " << inUse[1] << ", "
            << inUse.back() << " bytes" << std::endl;
}

}  // namespace
