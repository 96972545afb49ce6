// Going round every page and dialog of setup again and again: whatever the first round cached, later rounds take no
// more pool. KOVA_POOL_ROUNDS makes the round trip longer; with KOVA_POOL_TRACE a failure says where the blocks that
// stayed were allocated.
#include <iostream>

#include "forms/records/form_tables.h"
#include "forms/screen_calls.h"
#include "gfx/canvas.h"
#include "gui/app/screen_calls.h"
#include "platform/partners/sensors.h"
#include "platform/partners/voltage.h"
#include "screens/engine_pages/navigation.h"
#include "screens/engine_pages/page_lookup.h"
#include "screens/front/boot_menu_popup.h"
#include "screens/front/date_time_dialog.h"
#include "screens/simple/simple_mode.h"
#include "tests/host/support/setup_fixture.h"
#include "tests/host/uefi/drive.h"
#include "virtual-board/fan_chip/fan_chip.h"
#include "virtual-board/forms/live_values.h"
#include "virtual-board/stand_ins.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t kShortRounds = 3;

// Readings that wander change the lengths of their texts and which pictures the fans' spinners show: pool use would
// follow the readings, not the visits. So the board's readings stand still here, and so does its count of seconds
// since power-on, whose text would gain a digit now and then.
constexpr std::pair<SensorCode, int32_t> kSteadyReadings[] = {
    {SensorCode::CpuTemperature, 412}, {SensorCode::BoardTemperature, 318}, {SensorCode::CpuFan, 1450},
    {SensorCode::ChassisFan, 870},     {SensorCode::CpuCoreVoltage, 1120},  {SensorCode::Rail3V3, 3304},
    {SensorCode::Rail5V, 5030},        {SensorCode::Rail12V, 12144},
};
constexpr int32_t kSteadyCoreMillivolts = 1120;
constexpr uint32_t kSteadyUptimeSeconds = 42;

// A round passes in well under a second, while each mode refreshes its readings one a tick and the fans turn only once
// simple mode has read them all. Staying this long in each mode shows every reading and every picture of both spinners
// once, so that the texts and the picture cache are as full as they get.
constexpr host::Duration kStayInEachMode = 5s;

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
    for (const auto& [sensor, reading] : kSteadyReadings) vboard::PinSensorReading(uint32_t(sensor), reading);
    vboard::PinRailReading(kCoreVoltageGuid, kSteadyCoreMillivolts);
    vboard::PinUptime(kSteadyUptimeSeconds);
  }

  // The glyph cache keeps every character drawn, up to its budget, and the clock brings a new digit of its own size
  // now and then for as long as setup runs; the rasterizer keeps a workspace as large as the largest shape so far. Both
  // are emptied before pool use is measured, as the program itself does when its interface closes.
  static size_t PoolInUse(const host::PoolMark& mark) {
    gfx::PurgeCaches();
    return mark.LiveBytes();
  }

  // The first round, and a stay in each mode.
  void WarmUp() {
    VisitEverything();
    for (int mode = 0; mode < 2; ++mode) {
      Press(SCAN_F7);
      RunFor(kStayInEachMode);
    }
    ASSERT_TRUE(gScreens->IsInAdvancedMode());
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

TEST_F(PoolGrowth, VisitingEveryPageAndDialogAgainTakesNoMorePool) {
  const char* asked = std::getenv("KOVA_POOL_ROUNDS");
  const size_t rounds = std::max<size_t>(asked ? std::strtoull(asked, nullptr, 10) : kShortRounds, 2);
  // From before setup starts, so that a text made at its start and replaced later by one as long counts the same.
  const host::PoolMark mark;
  EnterSetup();
  ASSERT_TRUE(gScreens->IsInAdvancedMode());
  WarmUp();
  const size_t warm = PoolInUse(mark);
  const host::PoolMark afterWarmUp;
  size_t most = warm;
  for (size_t round = 2; round <= rounds && !HasFatalFailure(); ++round) {
    VisitEverything();
    const size_t inUse = PoolInUse(mark);
    EXPECT_LE(inUse, warm) << "round " << round << " took more than the first";
    most = std::max(most, inUse);
  }
  if (HasFailure()) {
    std::cerr << "Allocated after the first round, and still in use:\n";
    afterWarmUp.ReportLiveBlocks(std::cerr);
  }
  std::cout << "pool in use after the first round: " << warm << " bytes; at most after any of the " << rounds
            << " rounds: " << most << " bytes" << std::endl;
}

}  // namespace
