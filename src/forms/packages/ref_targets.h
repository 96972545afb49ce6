// References that lead out of their formset.
#pragma once

#include "forms/records/records.h"
#include "platform/efi/device_path.h"
#include "platform/pool.h"

// Looks again at every reference of every page. To be called whenever pages have come or gone.
void ResolveRefTargets();

// The first present page of that form; EFI_INVALID_PARAMETER when there is none.
[[nodiscard]] EFI_STATUS FindPageByFormsetAndForm(const EFI_GUID& formset, EFI_FORM_ID formId, uint16_t& pageId);

// The path of the driver that installed the package list, or null.
const EFI_DEVICE_PATH_PROTOCOL* GetPackageListDevicePath(EFI_HII_HANDLE handle);
// In full, without shortcuts. Null for null, and without the platform's converter.
PoolPtr<CHAR16> GetDevicePathText(const EFI_DEVICE_PATH_PROTOCOL* path);
