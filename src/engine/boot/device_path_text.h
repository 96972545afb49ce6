#pragma once

#include "lib/device_path.h"

// A compact text of at most 511 characters, for a device that has no better name. Null without memory.
PoolPtr<CHAR16> DevicePathToShortText(const DevicePath* path);
