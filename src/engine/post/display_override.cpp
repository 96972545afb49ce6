#include "base/state.h"
#include "engine/boot/boot_options.h"
#include "engine/logo/logo.h"
#include "engine/post/post_manager.h"
#include "forms/strings/languages.h"
#include "platform/protocol.h"

constinit DisplayOverrideProtocol* DisplayOverride = nullptr;

namespace {

// The override may keep the address of a variable, so these stay for good.
constinit UINTN gLanguageCount = 0;
constinit uint8_t gReservedByte = 0;
constinit BootLogoTable gBootLogo;

EFI_STATUS HandOver(EngineStateId id, void* value, void* variable) {
  return DisplayOverride->ExchangeState(id, true, value, variable);
}

}  // namespace

EFI_STATUS BindDisplayOverride() {
  if (!DisplayOverride) DisplayOverride = LocateProtocol<DisplayOverrideProtocol>();
  if (!DisplayOverride) return EFI_NOT_FOUND;

  gLanguageCount = SetupLanguageList().size();
  gBootLogo = GetBootLogoTable();
  HandOver(EngineStateId::Strings, EngineHiiHandle, nullptr);
  HandOver(EngineStateId::Languages, SetupLanguageList().data(), &gLanguageCount);
  HandOver(EngineStateId::GraphicsOutput, EngineGraphicsOutput, nullptr);
  HandOver(EngineStateId::PostState, nullptr, &shared_state::postState);  // the variable itself, as the protocol asks
  HandOver(EngineStateId::QuietBoot, nullptr, &QuietBoot);
  HandOver(EngineStateId::Reserved, nullptr, &gReservedByte);
  HandOver(EngineStateId::BootDisabledNumber, nullptr, &BootDisabledNumber);
  HandOver(EngineStateId::DriverDisabledNumber, nullptr, &DriverDisabledNumber);
  HandOver(EngineStateId::BootLogoTable, nullptr, &gBootLogo.table);
  const EFI_STATUS status = HandOver(EngineStateId::BootLogoTableKey, nullptr, &gBootLogo.key);
  DisplayOverride->SetImage(gImageHandle, gST);
  return status;
}
