#include "virtual-board/forms/forms_driver.h"

#include "board_forms.h"
#include "lib/status_codes.h"
#include "platform/efi/device_path.h"
#include "platform/protocol.h"
#include "virtual-board/forms/live_values.h"
#include "virtual-board/forms/profile_callback.h"
#include "virtual-board/forms/stores.h"

namespace vboard {
namespace {

constexpr uint32_t kFastestMemory = 3600;  // MT/s

// Success also for what needs no answer: setup takes any error for a refusal.
[[nodiscard]] EFI_STATUS EFIAPI Callback(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, EFI_BROWSER_ACTION action,
                                         EFI_QUESTION_ID question, uint8_t, EFI_IFR_TYPE_VALUE* value,
                                         EFI_BROWSER_ACTION_REQUEST* request) {
  if (action == EFI_BROWSER_ACTION_DEFAULT_STANDARD || action == EFI_BROWSER_ACTION_DEFAULT_MANUFACTURING) {
    return EFI_UNSUPPORTED;  // the forms have the defaults
  }
  if (action == EFI_BROWSER_ACTION_CHANGING || action == EFI_BROWSER_ACTION_RETRIEVE) RefreshReading(question, value);
  if (action != EFI_BROWSER_ACTION_CHANGING) return EFI_SUCCESS;

  if (question == forms::kMemoryFrequencyQuestion && value->u32 > kFastestMemory) return EFI_INVALID_PARAMETER;
  if (question == forms::kFrontPageQuestion) *request = EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT;
  if (question == forms::kUserProfileQuestion) LogIfFailed(OpenUserProfilePage(), u"OpenUserProfilePage");
  return EFI_SUCCESS;
}

EFI_HII_CONFIG_ACCESS_PROTOCOL gConfigAccess{ExtractStore, RouteStore, Callback};

// Configuration strings find their driver by its device path.
struct {
  VENDOR_DEVICE_PATH vendor{.Guid = "0C93F5A7-6E12-4B8D-A4F0-D75B2E68193C"_guid};
  EFI_DEVICE_PATH_PROTOCOL end = kEndOfDevicePath;
} constinit gPath;

}  // namespace

[[nodiscard]] EFI_STATUS InstallForms(const EFI_HII_PACKAGE_LIST_HEADER& packages) {
  const auto* database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
  if (!database) return EFI_NOT_FOUND;
  CreateStores();

  EFI_HANDLE driver = nullptr;
  EFI_HII_HANDLE handle = nullptr;
  EFI_STATUS status = InstallProtocol(driver, &gPath.vendor.Header);
  if (!EFI_ERROR(status)) status = InstallProtocol(driver, &gConfigAccess);
  if (!EFI_ERROR(status)) status = database->NewPackageList(database, &packages, driver, &handle);
  if (EFI_ERROR(status)) {
    IgnoreStatus(UninstallProtocol(driver, &gConfigAccess), "released on the way out: nothing is left to undo");
    IgnoreStatus(UninstallProtocol(driver, &gPath.vendor.Header), "released on the way out: nothing is left to undo");
    return status;
  }
  StartLiveValues(handle);
  return EFI_SUCCESS;
}

}  // namespace vboard

[[nodiscard]] EFI_STATUS BoardFormsEntryPoint(EFI_HANDLE image, EFI_SYSTEM_TABLE*) {
  const auto* packages = HandleProtocol<EFI_HII_PACKAGE_LIST_PROTOCOL>(image);
  return packages ? vboard::InstallForms(*packages) : EFI_NOT_FOUND;
}
