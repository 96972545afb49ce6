#include "engine/browser/form_browser.h"

#include "base/state.h"
#include "engine/browser/browser_callback.h"
#include "engine/post/post_screen.h"
#include "engine/post/sign_on.h"
#include "engine/startup.h"
#include "forms/ifr/forms_package.h"
#include "forms/packages/all_forms.h"
#include "forms/packages/package_notify.h"
#include "forms/variables/variable_cache.h"
#include "lib/status_codes.h"
#include "platform/efi/console.h"
#include "platform/partners/post_manager.h"
#include "platform/protocol.h"
#include "platform/scope_exit.h"

namespace {

[[nodiscard]] EFI_STATUS RefuseNestedForm() {
  if (const auto* postManager = LocateProtocol<PostManagerProtocol>()) {
    uint8_t answer = 0;
    IgnoreStatus(
        postManager->DisplayMsgBox(u"SendForm Unsupported",
                                   u"SendForm Not suppored Nestedly or from Valid Setup Context!", kBoxOk, &answer),
        "a message that cannot be shown leaves nothing to decide");
  }
  return EFI_UNSUPPORTED;
}

[[nodiscard]] EFI_STATUS KeepHandlesWithForms(std::span<const EFI_HII_HANDLE> handles, Vector<EFI_HII_HANDLE>& kept) {
  for (const EFI_HII_HANDLE handle : handles) {
    const FormsPackage package = ExportFormsPackage(handle);
    if (package.LackedMemory() || (package && !kept.Append(handle))) return EFI_OUT_OF_RESOURCES;
  }
  return kept.empty() ? EFI_NOT_FOUND : EFI_SUCCESS;
}

void PrepareForSetup() {
  if (!*VariableCache) {
    FreeVariableSnapshot();
    LogIfFailed(LoadVariableCache(), u"LoadVariableCache");
  }
  // Whatever the caller's level, setup runs at the lowest, and stays there.
  gBS->RaiseTPL(TPL_HIGH_LEVEL);
  gBS->RestoreTPL(TPL_APPLICATION);
  UpdateVersionString();
  if (gST->ConIn) IgnoreStatus(gST->ConIn->Reset(gST->ConIn, false), "at worst a key pressed before stays to be read");
}

[[nodiscard]] EFI_STATUS RunSetupOver(std::span<const EFI_HII_HANDLE> handles, const EFI_GUID* formSet) {
  const ScopedValue shown(SendFormHandleList, handles);
  const ScopedValue requested(SendFormFormSetGuid, formSet);
  PrepareForSetup();
  const KeepSetupRequest keepRequest;
  StopPostKeyTimer();
  return RunSetup();
}

[[nodiscard]] EFI_STATUS EFIAPI SendForm(const EFI_FORM_BROWSER2_PROTOCOL*, EFI_HII_HANDLE* handles, UINTN count,
                                         const EFI_GUID* formSet, EFI_FORM_ID, const EFI_SCREEN_DESCRIPTOR*,
                                         EFI_BROWSER_ACTION_REQUEST*) {
  if (InSetup) return RefuseNestedForm();
  if (!handles || count == 0) return EFI_INVALID_PARAMETER;
  InitPostScreen();
  StartPostScreen();

  Vector<EFI_HII_HANDLE> withForms;
  if (const EFI_STATUS status = KeepHandlesWithForms({handles, count}, withForms); EFI_ERROR(status)) return status;
  const EFI_STATUS status = RunSetupOver(withForms, formSet);
  DiscardPackageNotifyQueue();
  FreeVariableSnapshot();
  return status;
}

}  // namespace

constinit EFI_FORM_BROWSER2_PROTOCOL FormBrowser{SendForm, BrowserCallback};

void RemoveOtherFormBrowser() {
  for (EFI_HANDLE handle : HandlesWith<EFI_FORM_BROWSER2_PROTOCOL>()) {
    LogIfFailed(UninstallProtocol(handle, HandleProtocol<EFI_FORM_BROWSER2_PROTOCOL>(handle)),
                u"Removing the other form browser");  // which may then answer instead of this one
    return;
  }
}
