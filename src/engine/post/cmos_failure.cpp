#include "engine/post/cmos_failure.h"

#include "base/signal_guids.h"
#include "engine/post/boot_flow.h"
#include "engine/post/post_screen.h"
#include "forms/variables/variable_index.h"
#include "lib/services.h"
#include "lib/status_codes.h"
#include "lib/variables.h"
#include "platform/partners/cmos_failure.h"
#include "platform/protocol.h"

namespace {

constexpr CHAR16 kCmosFlagName[] = u"CMOSfailflag";
constexpr EFI_GUID kCmosFlagGuid = "C89DC9C7-5105-472C-A743-B1621E142B41"_guid;

struct CmosFlag {
  uint8_t reserved;
  uint8_t failurePending;
};

// The bytes of the variable "Setup" that bear on the check.
class BoardSettings {
 public:
  // A fast boot skips the search for failures, unless it is a partial one.
  bool ChecksInFastBoot() const { return At(kFastBoot).value_or(0) != 0 && At(kFastBootDepth) != kFullFastBoot; }
  bool TuningFailed() const { return At(kTuningResult) == kTuningAbandoned && At(kTuningActive) == 1; }

 private:
  static constexpr size_t kFastBoot = 4, kFastBootDepth = 5, kTuningResult = 352, kTuningActive = 353;
  static constexpr uint8_t kFullFastBoot = 2, kTuningAbandoned = 0x0B;

  std::optional<uint8_t> At(size_t offset) const { return ReadAt<uint8_t>(variable_.Bytes(), offset); }

  VariableData variable_ = ReadVariableAlloc(u"Setup", kSetupVariableGuid);
};

void LookForFailures(CmosFailureProtocol& failure) {
  const bool fastBoot = ReadBootFlowVariable() == BootFlow::FastBoot;
  if (!fastBoot || BoardSettings().ChecksInFastBoot()) failure.Notify();
  if (fastBoot) failure.SettingsLost = 0;
}

bool NeedsUser(CmosFailureProtocol& failure) {
  const auto* check = LocateProtocol<CmosFailureCheckProtocol>();
  if (!check || check->Check(&failure) != EFI_SUCCESS) return false;
  return failure.SettingsLost == 1 || failure.HardwareChanged == 1 || BoardSettings().TuningFailed();
}

void AskUser(CmosFailureProtocol& failure) {
  ErasePostLogo();
  uint8_t enterSetup = 0;
  if (failure.Query(&enterSetup) != CmosFailureProtocol::kEnterSetup && enterSetup != 1) return;
  SetEnterSetupRequested(SetupRequest::CmosFailure);
  BootFlowValue = BootFlow::Normal;
  LogIfFailed(WriteBootFlowVariable(BootFlowValue), u"WriteBootFlowVariable");
}

void ClearPendingFlag() {
  auto flag = ReadVariableAs<CmosFlag>(kCmosFlagName, kCmosFlagGuid);
  if (!flag || flag->failurePending != 1) return;
  flag->failurePending = 0;
  LogIfFailed(WriteVariable(kCmosFlagName, kCmosFlagGuid, kStoredRuntimeVariable, BytesOf(*flag)),
              u"Writing \"CMOSfailflag\"");
}

}  // namespace

void CheckCmosFailure() {
  IgnoreStatus(SignalProtocolEvent(kCmosCheckSignal), "a notice to whoever listens: nothing here waits for them");
  auto* failure = LocateProtocol<CmosFailureProtocol>();
  if (!failure) return;
  LookForFailures(*failure);
  if (!NeedsUser(*failure)) return;
  AskUser(*failure);
  ClearPendingFlag();
}
