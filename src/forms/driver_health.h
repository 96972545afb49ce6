// The health of controllers, as their drivers report and repair it.
#pragma once

#include "platform/efi/device_path.h"

struct ControlRecord;

// Lists the controllers of the n-th driver that reports health, and publishes their number.
EFI_STATUS SetDriverHealthControllerCount(uint32_t driver);

// Does what the listed controller asks for: a repair, a form, a reconnect or a reset.
void ProcessDriverHealthController(const ControlRecord& control, uint32_t index);

// Succeeds when a driver reports on the device and it is healthy afterwards.
EFI_STATUS RepairBootDeviceHealth(const EFI_DEVICE_PATH_PROTOCOL* path);
