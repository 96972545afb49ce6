// A driver that reports the health of its two controllers: one healthy, one that needs a repair and is healthy after
// it. Its calls are logged.
#include "lib/variables.h"
#include "platform/efi/device_path.h"
#include "platform/efi/driver_health.h"
#include "platform/efi/driver_model.h"
#include "platform/protocol.h"
#include "virtual-board/log/log.h"
#include "virtual-board/stand_ins.h"

namespace vboard {
namespace {

constexpr EFI_GUID kDriverCountGuid = "D1E68A35-42F9-4B07-9C5D-83A7B0264E19"_guid;
constexpr size_t kControllers = 2;

#pragma pack(push, 1)
struct ControllerPath {
  PCI_DEVICE_PATH pci;
  EFI_DEVICE_PATH_PROTOCOL end{END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, sizeof(EFI_DEVICE_PATH_PROTOCOL)};
};
#pragma pack(pop)

ControllerPath gPaths[kControllers] = {
    {{{HARDWARE_DEVICE_PATH, HW_PCI_DP, sizeof(PCI_DEVICE_PATH)}, 0, 0x18}},
    {{{HARDWARE_DEVICE_PATH, HW_PCI_DP, sizeof(PCI_DEVICE_PATH)}, 1, 0x18}},
};
EFI_HANDLE gControllers[kControllers];
EFI_DRIVER_HEALTH_STATUS gStates[kControllers] = {EfiDriverHealthStatusHealthy, EfiDriverHealthStatusRepairRequired};
constexpr const CHAR16* kNames[kControllers] = {u"Sample Sensor Hub", u"Sample Storage Bridge"};

int Find(EFI_HANDLE controller) {
  for (size_t i = 0; i < kControllers; ++i)
    if (controller && gControllers[i] == controller) return static_cast<int>(i);
  return -1;
}

EFIAPI EFI_STATUS GetHealthStatus(EFI_DRIVER_HEALTH_PROTOCOL*, EFI_HANDLE controller, EFI_HANDLE child,
                                  EFI_DRIVER_HEALTH_STATUS* status, EFI_DRIVER_HEALTH_HII_MESSAGE** messages,
                                  EFI_HII_HANDLE* form) {
  if (messages) *messages = nullptr;
  if (form) *form = nullptr;
  if (!controller) {
    const bool ailing = gStates[1] != EfiDriverHealthStatusHealthy;
    *status = ailing ? EfiDriverHealthStatusRepairRequired : EfiDriverHealthStatusHealthy;
    return EFI_SUCCESS;
  }
  const int found = Find(controller);
  if (found < 0 || child) return EFI_UNSUPPORTED;
  *status = gStates[found];
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS Repair(EFI_DRIVER_HEALTH_PROTOCOL*, EFI_HANDLE controller, EFI_HANDLE child,
                         EFI_DRIVER_HEALTH_PROTOCOL::ProgressNotify) {
  const int found = Find(controller);
  if (found < 0 || child) return EFI_UNSUPPORTED;
  gStates[found] = EfiDriverHealthStatusHealthy;
  Log(u"ailing driver: controller %d repaired", found);
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS GetDriverName(EFI_COMPONENT_NAME2_PROTOCOL*, const CHAR8*, const CHAR16** name) {
  *name = u"Sample Health Driver";
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS GetControllerName(EFI_COMPONENT_NAME2_PROTOCOL*, EFI_HANDLE controller, EFI_HANDLE child,
                                    const CHAR8*, const CHAR16** name) {
  const int found = Find(controller);
  if (found < 0 || child) return EFI_UNSUPPORTED;
  *name = kNames[found];
  return EFI_SUCCESS;
}

EFI_DRIVER_HEALTH_PROTOCOL gHealth{GetHealthStatus, Repair};
EFI_COMPONENT_NAME2_PROTOCOL gNames{GetDriverName, GetControllerName, "en-US"};

}  // namespace

[[nodiscard]] EFI_STATUS InstallAilingDriver() {
  for (size_t i = 0; i < kControllers; ++i) {
    const EFI_STATUS status = InstallProtocol(gControllers[i], reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(&gPaths[i]));
    if (EFI_ERROR(status)) return status;
  }
  EFI_HANDLE driver = nullptr;
  EFI_STATUS status = InstallProtocol(driver, &gHealth);
  if (!EFI_ERROR(status)) status = InstallProtocol(driver, &gNames);
  // The driver-health page counts its rows from this.
  const uint16_t drivers = 1;
  if (!EFI_ERROR(status))
    status = WriteVariable(u"DrvHealthCount", kDriverCountGuid, kVolatileBootVariable, BytesOf(drivers));
  return status;
}

}  // namespace vboard
