#include "engine/post/boot_flow.h"

#include "engine/boot/load_option.h"
#include "lib/variables.h"
#include "platform/partners/fast_boot.h"
#include "platform/protocol.h"
#include "virtual-board/log/log.h"
#include "virtual-board/stand_ins.h"
#include "virtual-board/switches.h"

namespace vboard {
namespace {

// Starts the option that the engine has chosen, without the engine's search for moved or removable media.
EFIAPI EFI_STATUS Launch() {
  CHAR16 name[sizeof("Boot####")];
  FormatUnicode(name, u"Boot%04X", ReadVariableAs<uint16_t>(u"BootCurrent", kGlobalVariableGuid).value_or(0));
  Log(u"fast boot of %s", name);
  const VariableData data = ReadVariableAlloc(name, kGlobalVariableGuid);
  const auto option = ParseLoadOption(data.Bytes());
  if (!option) return EFI_NOT_FOUND;
  EFI_HANDLE image;
  const EFI_STATUS status = gBS->LoadImage(true, gImageHandle, option->Path(), nullptr, 0, &image);
  return EFI_ERROR(status) ? status : gBS->StartImage(image, nullptr, nullptr);
}

FastBootProtocol gFastBoot{Launch};

}  // namespace

[[nodiscard]] EFI_STATUS RequestBootFlow() {
  const auto number = SwitchNumber("boot-flow");
  if (!number) return EFI_INVALID_PARAMETER;
  const EFI_STATUS status = WriteVariable(kBootFlowName, kBootFlowGuid, kVolatileBootVariable, BytesOf(*number));
  return !EFI_ERROR(status) && BootFlow{*number} == BootFlow::FastBoot ? InstallProtocol(&gFastBoot) : status;
}

}  // namespace vboard
