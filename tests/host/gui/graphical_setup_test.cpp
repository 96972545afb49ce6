/*
 * Runs the whole graphical setup against a simulated display, pointer and keyboard. Tests on the
 * GUI fixture enter through RunGraphicalSetup, look at the screen while it is open, close it and
 * then check what it leaves behind. Tests on the plain firmware fixture build their own rig,
 * because they need other video modes, another keyboard or failing allocations.
 */
#include "base/state.h"
#include "engine/setup_calls.h"
#include "forms/variables/leaving_setup.h"
#include "forms/variables/variable_cache.h"
#include "gui/display/screen_metrics.h"
#include "platform/partners/post_manager.h"
#include "tests/host/gui/probe_widget.h"
#include "tests/host/support/gui_fixture.h"
#include "tests/host/uefi/hardware.h"

namespace {

using gfx::IntRect;
using Resolution = host::Display::Resolution;

class GraphicalSetupTest : public GuiTest {
 protected:
  void Enter() {
    // The status is set only when RunGraphicalSetup returns, so tests read it after CloseGui.
    Launch([this] { status = RunGraphicalSetup(gImageHandle, gST); });
  }
  bool IsBlack() const {
    // The shift drops the top byte, which holds no colour: 0xFF000000 counts as black just like 0.
    return std::all_of(display.Pixels().begin(), display.Pixels().end(),
                       [](uint32_t pixel) { return pixel << 8 == 0; });
  }

  EFI_STATUS status = EFI_NOT_STARTED;
};

TEST_F(GraphicalSetupTest, OpensAWindowAndLeavesTheScreenBlack) {
  PostManagerProtocol manager{};
  host::Device engine;
  engine.Install(&manager);
  Enter();
  EXPECT_EQ(display.Size(), (Resolution{1024, 768}));
  EXPECT_EQ(PostState, PostPhase::SetupRunning);
  // The pointer starts in the middle of the screen, at 1024 / 2 and 768 / 2.
  EXPECT_EQ(CMainWindow::GetInstance().GetCursor().GetBounds(), IntRect::At(512, 384, 32, 32));
  EXPECT_FALSE(IsBlack());
  EXPECT_NE(manager.DisplayMsgBox, nullptr);
  EXPECT_EQ(manager.SetProgressBarPosition(), EFI_SUCCESS);
  EXPECT_EQ(RunGraphicalSetup(gImageHandle, gST), EFI_ALREADY_STARTED);

  CloseGui();
  EXPECT_EQ(status, EFI_SUCCESS);
  EXPECT_TRUE(IsBlack());
  EXPECT_FALSE(pointer.Running());
  // The functions set on entry must all be taken out again, since the protocol stays installed
  // after the interface is gone. Comparing the bytes with a fresh structure covers every field.
  EXPECT_EQ(host::ToBytes(manager), host::ToBytes(PostManagerProtocol{}));
}

TEST_F(GraphicalSetupTest, ASecondRunLooksTheSameAndLeaksNothing) {
  const auto visit = [&] {
    Enter();
    CreateWidget<CTextWidget>(Content())->SetText(u"設定");
    MoveTo({5, 5});
    MoveTo({100, 100});
    // The picture has to be taken before CloseGui, which turns the screen black.
    const gfx::Bitmap shot = CaptureScreen();
    CloseGui();
    return std::vector(shot.Pixels().begin(), shot.Pixels().end());
  };
  // This visit comes before the mark, so that whatever is set up once and kept is not taken for a
  // leak.
  const auto first = visit();
  const host::PoolMark mark;
  for (int run = 0; run < 6; ++run) EXPECT_TRUE(visit() == first);
  EXPECT_EQ(mark.LiveBlocks(), 0u);
}

TEST_F(GraphicalSetupTest, WithoutAPointerNothingHappens) {
  pointer.Unplug();
  EXPECT_EQ(RunGraphicalSetup(gImageHandle, gST), EFI_NOT_FOUND);
  // Without a pointer the run must give up before it touches the display, so neither a mode change
  // nor a drawing is allowed.
  EXPECT_EQ(display.modeChanges, 0u);
  EXPECT_TRUE(display.drawn.empty());
}

TEST_F(GraphicalSetupTest, ResetsThroughThePortOnlyWhenItIsSetUpForAFullReset) {
  for (const uint8_t control : {0x08, 0x02}) {
    Boot([&] {
      host::Hardware().ports[0xCF9] = control;
      Enter();
      SetResetOnExit(ResetReason::SettingNeedsReset);
      CloseGui();
      EXPECT_EQ(reset, EfiResetCold);
      EXPECT_TRUE(IsBlack());
      // With bit 3 set in the port, 0x08 | 0x06 = 0x0E is written. With 0x02 the port is left
      // alone, and only the cold reset of the firmware is asked for.
      EXPECT_EQ(host::Hardware().WritesTo(0xCF9), control == 0x08 ? host::Bytes{0x0E} : host::Bytes{});
    });
  }
}

TEST_F(FirmwareTest, TheInterfaceScalesToTheFirstModeThatIs1024Wide) {
  const struct {
    std::vector<Resolution> modes;
    ScreenPoint scaled;
  } cases[] = {{{{1920, 1080}, {1024, 600}, {1024, 768}}, {128, 100}}, {{{800, 384}, {1920, 1080}}, {100, 64}}};
  // The layout is made for 1024 by 768. The first machine takes 1024 by 600 although a better mode
  // follows, so 128 stays 128 across and becomes 128 * 600 / 768 = 100 down. The second has no
  // such width and stays at 800 by 384, which gives 100 and 64.
  for (const auto& machine : cases) {
    GuiRig rig({.videoModes = machine.modes, .fontFiles = false, .pictures = false});
    rig.OpenGui();
    EXPECT_EQ((ScreenPoint{ScaleX(128), ScaleY(128)}), machine.scaled);
    EXPECT_EQ(CCompositor::GetInstance().GetScreenRect(), rig.CaptureScreen().Bounds());
  }
}

TEST_F(FirmwareTest, TheInterfaceReadsKeysWithoutTheKeyCodeProtocol) {
  EventLog log;
  GuiRig rig({.keyboard = host::Keyboard::Protocols::AndInputEx, .fontFiles = false});
  rig.OpenGui();
  ProbeWidget& probe = ProbeWidget::Add(rig.Content(), log, "probe", {});
  rig.App().FocusFirst();
  rig.Press(host::Key(SCAN_END).With(EFI_LEFT_CONTROL_PRESSED));
  // The valid bit has to be there beside the control key, as UEFI gives the shift state a meaning
  // only with it.
  EXPECT_EQ(rig.App().GetKeyRecord().shiftState, EFI_SHIFT_STATE_VALID | EFI_LEFT_CONTROL_PRESSED);
  rig.Press(SCAN_LEFT);
  EXPECT_EQ(probe.lastKey, ACTION_LEFT);
}

TEST_F(FirmwareTest, TheInterfaceSurvivesEveryFailedAllocation) {
  const GuiRig rig({.videoModes = {{64, 48}}, .fontFiles = false});
  ForEachFailedAllocation([] {
    CGuiSession session;
    // An open that fails is a valid result; the session then goes out of scope and has to clean up
    // what it had begun.
    if (EFI_ERROR(session.Open())) return;
    CTextBadge& badge = CMainWindow::GetInstance().GetBadge();
    // A visible badge with a cached subtree and a blurred backdrop brings more allocations into
    // the pass. Nothing is asserted, so the test is that no failed one brings the program down.
    badge.GetElement().SetVisible(true);
    badge.GetElement().SetCacheSubtree(true);
    badge.GetElement().SetBlurBackdrop(true);
    badge.SetText(u"A");
    CApplication::GetInstance().AddFocusElement(badge.GetElement(), true);
    CApplication::GetInstance().RunPass();
  });
}

}  // namespace
