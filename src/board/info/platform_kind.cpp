#include "board/info/platform_kind.h"

#include "platform/partners/board_registers.h"
#include "platform/protocol.h"

namespace {

constexpr uint8_t kPlatformKindMask = 0x0F;
constexpr uint8_t kPlatformFlag = 0x80;

}  // namespace

[[nodiscard]] EFI_STATUS ReadPlatformKind(uint8_t* kind, uint8_t* flag) {
  if (kind) *kind = 0;
  if (flag) *flag = 0;
  auto* registers = LocateProtocol<BoardRegisterProtocol>();
  if (!registers) return EFI_NOT_FOUND;
  uint8_t value = 0;
  IgnoreStatus(registers->ReadRegister(registers, BoardRegisterProtocol::kPlatformRegister, &value),
               "a failed read leaves the value that was set before it");
  if (kind) *kind = value & kPlatformKindMask;
  if (flag) *flag = (value & kPlatformFlag) != 0;
  return EFI_SUCCESS;
}
