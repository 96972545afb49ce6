// Do-nothing bodies of functions that are declared and called, but not built yet. This file only shrinks.

// The function keys of favourites, simple mode, search, screenshots and fan control
#include "screens/events/screen_keys.h"

void OnFanControlKey() {}

// Driver health
#include "forms/driver_health.h"

PoolPtr<CHAR16> GetDriverHealthDriverName(uint32_t) { return nullptr; }
PoolPtr<CHAR16> GetDriverHealthControllerName(uint32_t) { return nullptr; }
EFI_STATUS SetDriverHealthControllerCount(uint32_t) { return EFI_UNSUPPORTED; }
void ProcessDriverHealthController(const ControlRecord&, uint32_t) {}
EFI_STATUS RepairBootDeviceHealth(const EFI_DEVICE_PATH_PROTOCOL*) { return EFI_UNSUPPORTED; }

// The setup screens, as the graphical runtime calls them
#include "gui/app/screen_calls.h"

void RunVxFlash() { StartGraphicalSetup(); }

// What advanced mode shows of the board, and the screens beside it
#include "screens/advanced/language_popup.h"
#include "screens/advanced/monitor_panel.h"
#include "screens/favourites/favourites.h"
#include "screens/simple/simple_mode.h"

void CreateSimpleMode() {}
void ShowSimpleMode() {}

// Drive passwords
#include "engine/passwords/hdd_security.h"

bool WatchHddSecurityProtocol() { return false; }
uint16_t RefreshHddSecDevVariable(uint32_t) { return 0; }
void EFIAPI FreezeHddSecurity() {}
void FillHddSecurityConfig(HddSecurityConfig&, UINTN) {}
void RefreshHddSecurityConfig() {}
EFI_STATUS HddPasswordControlCheck(const EFI_IFR_OP_HEADER*, const CHAR16*, bool) { return EFI_UNSUPPORTED; }
EFI_STATUS HddPasswordControlSet(const ControlRecord&, const CHAR16*) { return EFI_UNSUPPORTED; }

// Simple mode, the fan page, the favourites page, the tuning presets and the update utility
#include "screens/fan/fan_page.h"
#include "screens/favourites/favourites_page.h"
#include "screens/simple/simple_mode.h"
#include "update/update_utility.h"

ITEM_NODE* SimpleModeRoot() { return nullptr; }
void ApplySimpleModeBootOrder() {}
void CommitSimpleModeOcMode() {}
void ReloadSimpleMode() {}
ITEM_NODE* FanPageRoot() { return nullptr; }
void EnterVxFlashAction() {}

// The board's hook handlers
#include "board/hooks/board_hooks.h"

void CheckAm4VariableModel00() {}
void CheckAm4VariableModel10() {}
