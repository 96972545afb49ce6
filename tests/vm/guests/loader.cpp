// Stands for an operating system's loader: says who it is and how it was started, then returns.
// With the load options "fail" it returns an error, and with "stay" it does not return.
#include "lib/text.h"
#include "lib/variables.h"
#include "platform/efi/console.h"
#include "platform/efi/device_path.h"
#include "platform/efi/image.h"
#include "platform/protocol.h"
#include "tests/vm/guest.h"

namespace {

PoolPtr<CHAR16> PathText(const EFI_DEVICE_PATH_PROTOCOL* path) {
  return PoolPtr<CHAR16>{LocateProtocol<EFI_DEVICE_PATH_TO_TEXT_PROTOCOL>()->ConvertDevicePathToText(path, true, true)};
}

PoolPtr<CHAR16> NumberText(const CHAR16* variable) {
  const auto number = ReadVariableAs<uint16_t>(variable, kGlobalVariableGuid);
  return FormatUnicodeAlloc(number ? u"%04X" : u"none", number.value_or(0));
}

}  // namespace

EFI_STATUS GuestMain() {
  const auto& image = *HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(gImageHandle);
  const PoolPtr<CHAR16> options = StrFromBytes(ViewBytes(image.LoadOptions, image.LoadOptionsSize));
  const CHAR16* wish = options ? options.get() : u"";
  IgnoreStatus(gST->ConOut->OutputString(gST->ConOut, u"The loader has started.\r\n"),
               "the test judges what follows, not this status");
  Log(u"loader: file=%s device=%s BootCurrent=%s BootNext=%s options=%s", PathText(image.FilePath).get(),
      PathText(HandleProtocol<EFI_DEVICE_PATH_PROTOCOL>(image.DeviceHandle)).get(), NumberText(u"BootCurrent").get(),
      NumberText(u"BootNext").get(), wish);

  while (StrEqual(wish, u"stay")) asm volatile("hlt");
  return StrEqual(wish, u"fail") ? EFI_LOAD_ERROR : EFI_SUCCESS;
}
