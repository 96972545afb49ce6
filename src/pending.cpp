// Do-nothing bodies of functions that are declared and called, but not built yet. This file only shrinks.

// The setup screens, as the forms engine calls them
#include "engine/setup_program.h"
#include "forms/screen_calls.h"

void RebindEnginePages() {}
void BuildEnginePages(uint32_t, uint32_t) {}
void RetireEnginePageNode(const PageRecord&) {}
void ShowEnginePage(uint32_t) {}
EFI_STATUS NavigateBack() { return EFI_UNSUPPORTED; }

// The function keys of favourites, simple mode, search, screenshots and fan control
#include "screens/events/screen_keys.h"

void OnFavoritesKey() {}
void OnModeToggleKey() {}
void OnSearchKey() {}
void OnScreenshotKey() {}
void OnFanControlKey() {}

// The screens, as the item events call them
#include "screens/engine_pages/navigation.h"
#include "screens/engine_pages/page_lookup.h"
#include "screens/front/boot_menu_popup.h"

void OnBootMenuKey() {}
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
void RefreshHddSecurityConfig() {}
EFI_STATUS HddPasswordControlCheck(const EFI_IFR_OP_HEADER*, const CHAR16*, bool) { return EFI_UNSUPPORTED; }
EFI_STATUS HddPasswordControlSet(const ControlRecord&, const CHAR16*) { return EFI_UNSUPPORTED; }

// The pages, as the dialogs call them
#include "screens/core/item_refresh.h"
#include "screens/core/screen_store.h"
#include "screens/core/show_page.h"
#include "screens/engine_pages/navigation.h"
#include "screens/front/front_page.h"
#include "screens/front/save_reset_dialog.h"

ITEM_NODE* KeepScreen(Ref<ITEM_NODE>, KeyboardRule) { return nullptr; }
void DropScreen(ITEM_NODE*) {}
void LeaveSetupPages() {}
ITEM_NODE* FrontPageRoot() { return nullptr; }
ITEM_NODE* BootPageRoot() { return nullptr; }
ITEM_NODE* BootOptionMenuRoot() { return nullptr; }
void ShowFrontPage() {}
void SaveFrontPageLayout() {}
void OpenSaveResetDialog() {}

// Simple mode, the fan page, the favourites page, the tuning presets and the update utility
#include "board/info/oc_mode.h"
#include "screens/fan/fan_page.h"
#include "screens/favourites/favourites_page.h"
#include "screens/simple/simple_mode.h"
#include "update/update_utility.h"

ITEM_NODE* SimpleModeRoot() { return nullptr; }
void ApplySimpleModeBootOrder() {}
void CommitSimpleModeOcMode() {}
void ReloadSimpleMode() {}
ITEM_NODE* FanPageRoot() { return nullptr; }
ITEM_NODE* FavouritesPageRoot() { return nullptr; }
void CacheOcmrState() {}
void EnterVxFlashAction() {}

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
