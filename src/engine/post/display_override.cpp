#include "base/state.h"
#include "engine/boot/boot_options.h"
#include "engine/logo/logo.h"
#include "engine/post/post_manager.h"
#include "forms/strings/languages.h"
#include "lib/status_codes.h"
#include "platform/protocol.h"

constinit DisplayOverrideProtocol* DisplayOverride = nullptr;

namespace {

// The override may keep the address of a variable, so these stay for good.
constinit UINTN gLanguageCount = 0;
constinit uint8_t gReservedByte = 0;
constinit BootLogoTable gBootLogo;

[[nodiscard]] EFI_STATUS HandOver(EngineStateId id, void* value, void* variable) {
  return DisplayOverride->ExchangeState(id, true, value, variable);
}

}  // namespace

[[nodiscard]] EFI_STATUS BindDisplayOverride() {
  if (!DisplayOverride) DisplayOverride = LocateProtocol<DisplayOverrideProtocol>();
  if (!DisplayOverride) return EFI_NOT_FOUND;

  gLanguageCount = SetupLanguageList().size();
  gBootLogo = GetBootLogoTable();
  LogIfFailed(HandOver(EngineStateId::Strings, EngineHiiHandle, nullptr), u"HandOver");
  LogIfFailed(HandOver(EngineStateId::Languages, SetupLanguageList().data(), &gLanguageCount), u"HandOver");
  LogIfFailed(HandOver(EngineStateId::GraphicsOutput, EngineGraphicsOutput, nullptr), u"HandOver");
  // The variable itself, as the protocol asks.
  LogIfFailed(HandOver(EngineStateId::PostState, nullptr, &shared_state::postState), u"HandOver");
  LogIfFailed(HandOver(EngineStateId::QuietBoot, nullptr, &QuietBoot), u"HandOver");
  LogIfFailed(HandOver(EngineStateId::Reserved, nullptr, &gReservedByte), u"HandOver");
  LogIfFailed(HandOver(EngineStateId::BootDisabledNumber, nullptr, &BootDisabledNumber), u"HandOver");
  LogIfFailed(HandOver(EngineStateId::DriverDisabledNumber, nullptr, &DriverDisabledNumber), u"HandOver");
  LogIfFailed(HandOver(EngineStateId::BootLogoTable, nullptr, &gBootLogo.table), u"HandOver");
  const EFI_STATUS status = HandOver(EngineStateId::BootLogoTableKey, nullptr, &gBootLogo.key);
  LogIfFailed(DisplayOverride->SetImage(gImageHandle, gST), u"SetImage");
  return status;
}
