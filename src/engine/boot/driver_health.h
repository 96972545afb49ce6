// The health of controllers, as their drivers report and repair it.
#pragma once

#include "platform/efi/device_path.h"
#include "platform/pool.h"

struct ControlRecord;

// The line of the n-th driver that reports health, and of a listed controller. Null when there is none.
PoolPtr<CHAR16> GetDriverHealthDriverName(uint32_t driver);
PoolPtr<CHAR16> GetDriverHealthControllerName(uint32_t index);

// Lists the controllers of the n-th driver that reports health, and publishes their number.
[[nodiscard]] EFI_STATUS SetDriverHealthControllerCount(uint32_t driver);

// Does what the listed controller asks for: a repair, a form, a reconnect or a reset.
void ProcessDriverHealthController(const ControlRecord& control, uint32_t index);

// Succeeds when a driver reports on the device and it is healthy afterwards.
[[nodiscard]] EFI_STATUS RepairBootDeviceHealth(const EFI_DEVICE_PATH_PROTOCOL* path);
