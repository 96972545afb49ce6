// The door from the engine into the graphical interface.
#include <utility>

#include "base/state.h"
#include "engine/boot/boot_menu.h"
#include "engine/hooks.h"
#include "engine/logo/logo.h"
#include "engine/post/handshake.h"
#include "engine/setup_calls.h"
#include "engine/startup.h"
#include "forms/variables/leaving_setup.h"
#include "forms/variables/variable_cache.h"
#include "gui/app/application.h"
#include "gui/app/gui_session.h"
#include "gui/app/screen_calls.h"
#include "gui/display/compositor.h"
#include "gui/display/screen_buffer.h"
#include "lib/services.h"
#include "lib/status_codes.h"
#include "lib/variables.h"
#include "platform/hardware.h"
#include "platform/protocol.h"

namespace {

constexpr uint16_t kResetControlPort = 0xCF9;
constexpr uint8_t kFullResetBit = 0x08;  // the chipset is set up to cycle the power
constexpr uint8_t kFullReset = 0x0E;

// While it lives, code that asks the post manager for a box gets a graphical dialog.
class GraphicalBoxes {
 public:
  GraphicalBoxes() { Swap(); }
  GraphicalBoxes(const GraphicalBoxes&) = delete;
  ~GraphicalBoxes() { Swap(); }

 private:
  [[nodiscard]] static EFI_STATUS EFIAPI NoProgressBar(UINTN, UINTN, UINTN, UINTN, UINTN) { return EFI_SUCCESS; }
  [[nodiscard]] static EFI_STATUS EFIAPI NoProgressStep() { return EFI_SUCCESS; }

  void Swap() {
    if (!manager_) return;
    std::swap(manager_->DisplayMsgBox, other_.DisplayMsgBox);
    std::swap(manager_->InitProgressBar, other_.InitProgressBar);
    std::swap(manager_->SetProgressBarPosition, other_.SetProgressBarPosition);
    std::swap(manager_->DisplayPostMenu, other_.DisplayPostMenu);
    std::swap(manager_->DisplayProgressBox, other_.DisplayProgressBox);
  }

  PostManagerProtocol* manager_ = LocateProtocol<PostManagerProtocol>();
  PostManagerProtocol other_{.DisplayMsgBox = ShowMessageTexts,
                             .InitProgressBar = NoProgressBar,
                             .SetProgressBarPosition = NoProgressStep,
                             .DisplayPostMenu = GuiSelectionMenu,
                             .DisplayProgressBox = GuiProgressBox};
};

[[nodiscard]] EFI_STATUS SelectBootOptionPopup() {
  ShowBlankPage();
  return ChooseBootMenuEntry(GuiSelectionMenu);
}

// Returns when the user chose setup, or when nothing could be booted.
void RunBootPopup() {
  const PixelSize resolution = GetGopResolution();
  CScreenBuffer::GetInstance().Capture();
  LogIfFailed(PrepareBootMenu(), u"PrepareBootMenu");
  IgnoreStatus(SelectBootOptionPopup(), "a boot that fails returns here, and the next choice is offered");

  CPointerAdapter& pointer = *CApplication::GetInstance().GetPointerAdapter();
  pointer.Suspend();
  HookBootPopupSelected();
  pointer.Resume();

  if (EngineGraphicsOutput) IgnoreStatus(SetNearestGopMode(resolution), "the screen shows what it can");
  CScreenBuffer::GetInstance().Restore();
  CCompositor::GetInstance().InvalidateScreen();  // the saved screen is older than the popup
}

bool BootModeAsksForUpdate() {
  const EFI_BOOT_MODE mode = CurrentBootMode();
  return mode == BOOT_ON_FLASH_UPDATE || mode == BOOT_IN_RECOVERY_MODE;
}

void RunGuiMainWindow() {
  BuildFixedScreens();
  const GraphicalBoxes boxes;
  if (PostState == PostPhase::BootMenuRequested) {
    SetEnterSetupRequested(SetupRequest::BootPopupOpens);
    RunBootPopup();
    SetEnterSetupRequested(SetupRequest::BootPopupClosed);
  }
  SetPostState(PostPhase::SetupRunning);

  if (BootModeAsksForUpdate())
    RunVxFlash();
  else
    StartGraphicalSetup();
  if (ReadVariableAs<uint8_t>(kEnterUpdateName, kEnterUpdateGuid) == 1) RunVxFlash();
  CApplication::GetInstance().Run();
  ReleaseScreens();
}

[[nodiscard]] EFI_STATUS RunInterface() {
  CGuiSession session;
  const EFI_STATUS status = session.Open();
  if (!EFI_ERROR(status)) RunGuiMainWindow();
  return status;
}

void ResetMachine() {
  HookBeforeReset();
  if (ReadPort(kResetControlPort) & kFullResetBit)
    WritePort(kResetControlPort, kFullReset);
  else
    gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
}

}  // namespace

[[nodiscard]] EFI_STATUS RunGraphicalSetup(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  if (const EFI_STATUS status = RunInterface(); EFI_ERROR(status)) return status;
  if (std::exchange(gFormsParsed, false))
    IgnoreStatus(SetupEngineCleanup(EFI_SUCCESS), "released on the way out: nothing is left to undo");
  if (ResetOnExit) ResetMachine();
  return EFI_SUCCESS;
}
