// Has the form browser show the form of the firmware's platform driver, as that driver itself might.
#include "platform/efi/hii.h"
#include "platform/pool.h"
#include "platform/protocol.h"
#include "tests/vm/guest.h"

namespace {

constexpr EFI_GUID kPlatformPackageList = "D9DCC5DF-4007-435E-9098-8970935504B2"_guid;
constexpr size_t kMaxHandles = 32;

bool IsPlatformList(EFI_HII_DATABASE_PROTOCOL& database, EFI_HII_HANDLE handle) {
  UINTN size = 0;
  IgnoreStatus(database.ExportPackageLists(&database, handle, &size, nullptr),
               "the test judges what follows, not this status");
  const PoolPtr<EFI_HII_PACKAGE_LIST_HEADER> list{static_cast<EFI_HII_PACKAGE_LIST_HEADER*>(PoolAllocate(size))};
  return list && !EFI_ERROR(database.ExportPackageLists(&database, handle, &size, list.get())) &&
         list->PackageListGuid == kPlatformPackageList;
}

}  // namespace

EFI_STATUS GuestMain() {
  auto& database = *LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
  const auto* browser = LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>();
  EFI_HII_HANDLE handles[kMaxHandles];
  UINTN size = sizeof handles;
  const EFI_STATUS status = database.ListPackageLists(&database, EFI_HII_PACKAGE_FORMS, nullptr, &size, handles);
  if (EFI_ERROR(status)) return status;
  for (EFI_HII_HANDLE& handle : std::span(handles, size / sizeof *handles)) {
    if (!IsPlatformList(database, handle)) continue;
    Log(u"send form: returned %r", browser->SendForm(browser, &handle, 1, nullptr, 0, nullptr, nullptr));
  }
  return EFI_SUCCESS;
}
