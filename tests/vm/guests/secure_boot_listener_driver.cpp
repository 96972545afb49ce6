// Logs what the forms of the firmware's Secure Boot Configuration tell its driver: each value change and each store,
// with what the driver answers and the "CustomMode" that it leaves.
#include <algorithm>
#include <string_view>

#include "platform/efi/hii.h"
#include "platform/protocol.h"
#include "tests/vm/guest.h"

namespace {

constexpr EFI_GUID kFormset = "5DAF50A5-EA81-4DE2-8F9B-CABDA9CF5C14"_guid;
constexpr EFI_GUID kCustomModeVendor = "C076EC0C-7028-4399-A072-71EE5C448B9F"_guid;

constinit EFI_HII_CONFIG_ACCESS_PROTOCOL gDriver{};

int CustomMode() {
  uint8_t mode = 0;
  UINTN size = sizeof(mode);
  const EFI_STATUS status =
      gRT->GetVariable(u"CustomMode", const_cast<EFI_GUID*>(&kCustomModeVendor), nullptr, &size, &mode);
  return EFI_ERROR(status) ? -1 : mode;
}

EFI_STATUS EFIAPI Callback(const EFI_HII_CONFIG_ACCESS_PROTOCOL* self, EFI_BROWSER_ACTION action,
                           EFI_QUESTION_ID question, uint8_t type, EFI_IFR_TYPE_VALUE* value,
                           EFI_BROWSER_ACTION_REQUEST* request) {
  const uint64_t passed = value ? value->u64 : 0;
  const EFI_STATUS status = gDriver.Callback(self, action, question, type, value, request);
  if (action == EFI_BROWSER_ACTION_CHANGING || action == EFI_BROWSER_ACTION_CHANGED) {
    Log(u"secure boot: action %d question 0x%x type %d value %ld: %r, request %d, CustomMode %d", action, question,
        type, passed, status, request ? *request : 0, CustomMode());
  }
  return status;
}

// The WIDTH of the configuration's first block, or 0.
uint64_t Width(const CHAR16* configuration) {
  constexpr std::u16string_view kWidth = u"&WIDTH=";
  const std::u16string_view text = configuration ? configuration : u"";
  const size_t at = text.find(kWidth);
  uint64_t width = 0;
  for (size_t digit = at + kWidth.size(); at != text.npos && digit < text.size(); ++digit) {
    const CHAR16 c = text[digit];
    const int value = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10 : -1;
    if (value < 0) break;
    width = width * 16 + value;
  }
  return width;
}

EFI_STATUS EFIAPI RouteConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL* self, const CHAR16* configuration,
                              EFI_STRING* progress) {
  const EFI_STATUS status = gDriver.RouteConfig(self, configuration, progress);
  Log(u"secure boot: stored %d bytes: %r, CustomMode %d", Width(configuration), status, CustomMode());
  return status;
}

bool HoldsFormset(const EFI_HII_DATABASE_PROTOCOL& database, EFI_HII_HANDLE handle) {
  UINTN size = 0;
  IgnoreStatus(database.ExportPackageLists(&database, handle, &size, nullptr),
               "the test judges what follows, not this status");
  PoolPtr<uint8_t[]> list = PoolArray<uint8_t>(size);
  if (!list || EFI_ERROR(database.ExportPackageLists(&database, handle, &size,
                                                     reinterpret_cast<EFI_HII_PACKAGE_LIST_HEADER*>(list.get())))) {
    return false;
  }
  const auto* guid = reinterpret_cast<const uint8_t*>(&kFormset);
  return std::search(list.get(), list.get() + size, guid, guid + sizeof(EFI_GUID)) != list.get() + size;
}

EFI_HII_CONFIG_ACCESS_PROTOCOL* FindDriver() {
  auto* database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
  UINTN size = 0;
  if (!database) return nullptr;
  IgnoreStatus(database->ListPackageLists(database, EFI_HII_PACKAGE_FORMS, nullptr, &size, nullptr),
               "the test judges what follows, not this status");
  PoolPtr<EFI_HII_HANDLE[]> handles = PoolArray<EFI_HII_HANDLE>(size / sizeof(EFI_HII_HANDLE));
  if (!handles || EFI_ERROR(database->ListPackageLists(database, EFI_HII_PACKAGE_FORMS, nullptr, &size, handles.get())))
    return nullptr;
  for (size_t index = 0; index < size / sizeof(EFI_HII_HANDLE); ++index) {
    EFI_HANDLE driver = nullptr;
    if (!HoldsFormset(*database, handles[index])) continue;
    if (EFI_ERROR(database->GetPackageListHandle(database, handles[index], &driver))) return nullptr;
    return HandleProtocol<EFI_HII_CONFIG_ACCESS_PROTOCOL>(driver);
  }
  return nullptr;
}

}  // namespace

EFI_STATUS GuestMain() {
  EFI_HII_CONFIG_ACCESS_PROTOCOL* access = FindDriver();
  if (!access) return EFI_NOT_FOUND;
  gDriver = *access;
  access->Callback = Callback;
  access->RouteConfig = RouteConfig;
  Log(u"secure boot: listening, CustomMode %d", CustomMode());
  return EFI_SUCCESS;
}
