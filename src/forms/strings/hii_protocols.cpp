#include "forms/strings/hii_protocols.h"

#include "platform/protocol.h"

namespace {

constexpr EFI_GUID kUnicodeCollationGuid = "1D85CD7F-F43D-11D2-9A0C-0090273FC14D"_guid;

template <class Protocol>
[[nodiscard]] EFI_STATUS Locate(Protocol*& protocol, const EFI_GUID& guid = Protocol::kGuid) {
  void* found = nullptr;
  const EFI_STATUS status = gBS->LocateProtocol(&guid, nullptr, &found);
  protocol = EFI_ERROR(status) ? nullptr : static_cast<Protocol*>(found);
  return status;
}

}  // namespace

[[nodiscard]] EFI_STATUS LocateHiiProtocols() {
  if (!gHiiImage)
    IgnoreStatus(Locate(gHiiImage), "without the protocol the pointer stays null, and its users check it");
  EFI_STATUS status = Locate(gHiiFont);
  if (!EFI_ERROR(status)) status = Locate(gHiiDatabase);
  if (!EFI_ERROR(status)) status = Locate(gHiiString);
  if (!EFI_ERROR(status) && !gHiiConfigRouting) status = Locate(gHiiConfigRouting);
  return status;
}

[[nodiscard]] EFI_STATUS LocateHiiString() { return gHiiString ? EFI_SUCCESS : Locate(gHiiString); }

[[nodiscard]] EFI_STATUS LocateUnicodeCollation(EFI_UNICODE_COLLATION2_PROTOCOL*& collation) {
  return EFI_ERROR(Locate(collation)) ? Locate(collation, kUnicodeCollationGuid) : EFI_SUCCESS;
}
