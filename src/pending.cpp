// Do-nothing bodies of functions that are declared and called, but not built yet. This file only shrinks.

// The setup screens, as the forms engine calls them
#include "engine/setup_program.h"
#include "forms/screen_calls.h"

void RebindEnginePages() {}
void BuildEnginePages(uint32_t, uint32_t) {}
void RetireEnginePageNode(const PageRecord&) {}
void ShowEnginePage(uint32_t) {}
EFI_STATUS NavigateBack() { return EFI_UNSUPPORTED; }
void ConfirmSaveAndExit() {}
void ConfirmExitWithoutSaving() {}
void ConfirmResetWithoutSaving() {}
void RunExitAction(uint8_t) {}

// The function keys of favourites, simple mode, search, screenshots and fan control
#include "screens/events/screen_keys.h"

void OnFavoritesKey() {}
void OnModeToggleKey() {}
void OnSearchKey() {}
void OnScreenshotKey() {}
void OnFanControlKey() {}

// The screens, as the item events call them
#include "screens/dialogs/confirm_dialog.h"
#include "screens/dialogs/dialog_frame.h"
#include "screens/dialogs/exit_actions.h"
#include "screens/dialogs/password_dialog.h"
#include "screens/engine_pages/navigation.h"
#include "screens/engine_pages/page_lookup.h"
#include "screens/front/boot_menu_popup.h"

void OnBootMenuKey() {}
void OnDefaultsKey() {}
void OnEscapeKey() {}
void OnHelpKey() {}
void OnPreviousValuesKey() {}
void OnSaveKey() {}
void CloseDialog(ITEM_RECORD&, void*) {}
void ShowPasswordDialog(ITEM_RECORD&) {}
void ShowConfirmDialog(EngineMessage, CONFIRM_ACTION) {}
void OpenEnginePage(ITEM_NODE*) {}
PageRecord* FindPageByKey(EFI_FORM_ID) { return nullptr; }

// Driver health
#include "forms/driver_health.h"

PoolPtr<CHAR16> GetDriverHealthDriverName(uint32_t) { return nullptr; }
PoolPtr<CHAR16> GetDriverHealthControllerName(uint32_t) { return nullptr; }
EFI_STATUS SetDriverHealthControllerCount(uint32_t) { return EFI_UNSUPPORTED; }
void ProcessDriverHealthController(const ControlRecord&, uint32_t) {}
EFI_STATUS RepairBootDeviceHealth(const EFI_DEVICE_PATH_PROTOCOL*) { return EFI_UNSUPPORTED; }

// The setup screens, as the graphical runtime calls them
#include "gui/app/application.h"
#include "gui/app/main_window.h"
#include "gui/app/screen_calls.h"
#include "gui/display/compositor.h"

void BuildFixedScreens() {}
void ReleaseScreens() {}
void ShowBlankPage() {}
void RunVxFlash() { StartGraphicalSetup(); }
void ServeDeferredPageSwitch() {}
EFI_STATUS EFIAPI ShowMessageTexts(const CHAR16*, const CHAR16*, uint8_t, uint8_t*) { return EFI_UNSUPPORTED; }
EFI_STATUS EFIAPI GuiSelectionMenu(EFI_HII_HANDLE, EFI_STRING_ID, EFI_STRING_ID, PostMenuItem*, uint16_t, uint16_t*) {
  return EFI_UNSUPPORTED;
}
EFI_STATUS EFIAPI GuiProgressBox(ProgressBoxAction, const CHAR16*, const CHAR16*, const CHAR16*, UINTN, void**,
                                 BoxHotKey*) {
  return EFI_UNSUPPORTED;
}

// An empty page, so that setup can be seen and left.
void StartGraphicalSetup() {
  struct EmptyPage final : CTextWidget {
    bool OnKey(ActionCode action) override {
      if (action == ACTION_ESCAPE) CApplication::GetInstance().Quit();
      return true;
    }
  };
  CMainWindow& window = CMainWindow::GetInstance();
  EmptyPage* page = CreateWidget<EmptyPage>(window.GetElement());
  if (!page) return;
  page->GetElement().SetSize(window.GetWidth(), window.GetHeight());
  page->GetElement().SetFillColor(0xFF2B2C2D);
  page->GetElement().SetColor(gfx::kWhite);
  page->horizontalPadding = page->verticalPadding = 24;
  page->SetText(u"Esc: leave setup");
  CCompositor::GetInstance().keyTarget = &page->GetElement();
}

// Drive passwords
#include "engine/passwords/hdd_security.h"

bool WatchHddSecurityProtocol() { return false; }
uint16_t RefreshHddSecDevVariable(uint32_t) { return 0; }
void EFIAPI FreezeHddSecurity() {}
void FillHddSecurityConfig(HddSecurityConfig&, UINTN) {}

// The text-mode setup program
#include "textui/application.h"

void EndTextModeApplication() {}
void InstallRefreshOnlyControls() {}

// The board's hook handlers
#include "board/hooks/board_hooks.h"

void HidePostPromptText() {}
void HidePostPromptImage() {}
void ServicePendingReset() {}
void SignalConsoleInReady() {}
void NotifyPlatformProtocolC7D5() {}
void CopyTablesToLegacyRegion() {}
void ClearLegacyTableCopies() {}
void RetryLegacyBoot() {}
void LaunchVendorBootManager() {}
void NotifyBootProtocolA333Start() {}
void NotifyBootProtocolA333Return() {}
void UpdateBootOptionNames() {}
void NotifyPlatformProtocol473A() {}
void CheckAm4VariableModel00() {}
void CheckAm4VariableModel10() {}
void RegisterCsmSaveHandler() {}
void InstallVendorSetupInterface() {}
void IncrementUpdateCounter() {}
void UpdateSecureVarPresent() {}
void UpdatePcrBankSetting() {}
void ClearCmosFlagBeforeReset() {}
void DisableSataSettingsPreservation() {}

// The screens, as the item tree calls them
#include "screens/core/item_refresh.h"
#include "screens/core/show_page.h"

void ShowPage(ITEM_NODE*, const ITEM_RECORD*) {}
void ShowCurrentPage() {}
void RefreshFixedPages() {}
ITEM_NODE* FindPageBodyNode(ITEM_NODE*) { return nullptr; }
