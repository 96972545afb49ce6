// The platform TPM driver's record of the TPM, and the banks it has active.
#include "lib/variables.h"
#include "platform/partners/tpm_config.h"
#include "platform/protocol.h"
#include "virtual-board/stand_ins.h"

namespace vboard {
namespace {

constexpr uint8_t kActiveBanks = 0x02;  // SHA-256

TpmConfigRecord gTpm{{0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 2}, 0x06};

}  // namespace

[[nodiscard]] EFI_STATUS InstallTpmRecord() {
  const EFI_STATUS status = WriteVariable(kPcrBitmapName, kPcrBitmapGuid, kVolatileBootVariable, BytesOf(kActiveBanks));
  return EFI_ERROR(status) ? status : InstallProtocol(&gTpm);
}

}  // namespace vboard
