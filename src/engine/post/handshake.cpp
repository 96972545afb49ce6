#include "engine/post/handshake.h"

#include <algorithm>

#include "base/keyboard.h"
#include "base/signal_guids.h"
#include "engine/boot/boot_options.h"
#include "engine/hooks.h"
#include "engine/passwords/passwords.h"
#include "engine/post/boot_flow.h"
#include "engine/post/boot_loop.h"
#include "engine/post/cmos_failure.h"
#include "engine/post/post_screen.h"
#include "engine/post/sign_on.h"
#include "forms/strings/languages.h"
#include "forms/variables/variable_cache.h"
#include "lib/services.h"
#include "lib/status_codes.h"
#include "lib/timeline.h"
#include "lib/variables.h"
#include "platform/events.h"
#include "platform/hardware.h"

namespace {

constexpr uint16_t kKeyboardStatusPort = 0x64;
constexpr uint8_t kKeyByteWaiting = 0x01;
constexpr UINTN kFastBootKeyPauseMicroseconds = 1'000'000;

// The POST wait is counted in ticks.
constexpr uint64_t kTick = 100 * kTimerMillisecond;
constexpr uint16_t kTicksPerSecond = kTimerSecond / kTick;
constexpr uint16_t kWaitForever = 0xFFFF;  // as seconds and as ticks
constexpr uint16_t kLongestWait = 0xFFFE;
constexpr uint16_t kDefaultWaitSeconds = 10;

// A fast boot is over before the keyboard driver has decoded a key that is held down, so give it the time.
void CatchKeyInFastBoot() {
  if (EnterSetupRequested || ReadBootFlowVariable() != BootFlow::FastBoot) return;
  const uint8_t keyboardStatus = ReadPort(kKeyboardStatusPort);
  if (!(keyboardStatus & kKeyByteWaiting)) return;
  Event poll;
  LogIfFailed(poll.CreateTimerEvent(TimerPeriodic, kTick, HookPollPostKeys), u"CreateTimerEvent");
  WritePort(kPostCodePort, keyboardStatus);
  IgnoreStatus(gBS->Stall(kFastBootKeyPauseMicroseconds), "a pause cut short does no harm");
  HookPollPostKeys();
}

bool UserPasswordOutstanding() { return AccessLevel == Access::None && (GetPasswordMask() & kUserPasswordSet); }

// A fast boot may have left the keyboard unconnected, and a prompt would then wait for ever.
bool NeedsKeyboardOfFullBoot() {
  return ReadBootFlowVariable() == BootFlow::FastBoot && !(gST->ConIn && FindKeyCodeProtocol()) &&
         UserPasswordOutstanding();
}

void PrepareForKeyWait() {
  InitPostScreen();
  StartPostScreen();
  if (!*VariableCache) LogIfFailed(LoadVariableCache(), u"LoadVariableCache");
  StopPostKeyTimer();
  CatchKeyInFastBoot();

  // Whatever the caller's level, the handshake runs at the lowest, and stays there.
  gBS->RaiseTPL(TPL_HIGH_LEVEL);
  gBS->RestoreTPL(TPL_APPLICATION);

  LogIfFailed(EnumerateBootOptions(), u"EnumerateBootOptions");
  MarkTimeline("boot options enumerated");
  BuildSetupLanguageList();
  UpdateVersionString();
  SetPostState(PostPhase::WaitingForKeys);
}

uint16_t ReadWaitTicks() {
  const auto stored = ReadAt<uint16_t>(ReadVariableByIndex(VARIDX_TIMEOUT), 0);
  if (!stored) LogIfFailed(WriteVariableByIndex(VARIDX_TIMEOUT, BytesOf(kDefaultWaitSeconds)), u"WriteVariableByIndex");
  const uint16_t seconds = stored.value_or(kDefaultWaitSeconds);
  if (seconds == kWaitForever) return kWaitForever;
  return seconds >= kLongestWait / kTicksPerSecond ? kLongestWait : seconds * kTicksPerSecond;
}

// A flow that another driver chose outranks the keys pressed so far, except that they call off a fast boot: then false.
bool SettleEarlyRequests() {
  if (!HasPostRequest()) return true;
  const BootFlow chosen = ReadBootFlowVariable();
  if (chosen == BootFlow::Normal) {
    LogIfFailed(WriteBootFlowVariable(BootFlowValue), u"WriteBootFlowVariable");
    return true;
  }
  if (chosen == BootFlow::FastBoot && (BootFlowValue != BootFlow::FastBoot || EnterSetupRequested)) return false;
  BootFlowValue = BootFlow::Normal;
  return true;
}

void WaitForPostKeys(uint16_t ticks) {
  bool done = ticks == 0;
  Event timeout;
  if (!done && ticks != kWaitForever) {
    if (EFI_ERROR(timeout.CreateTimerEvent(TimerRelative, ticks * kTick, SetFlagNotify, &done))) done = true;
  }
  IgnoreStatus(SignalProtocolEvent(kBeforeKeyWaitSignal), "a notice to whoever listens: nothing here waits for them");
  while (!done && !HasPostRequest()) {
    HookPollPostKeys();
    HookPostNoSetupKey();
  }
  IgnoreStatus(SignalProtocolEvent(kAfterKeyWaitSignal), "a notice to whoever listens: nothing here waits for them");
}

// False when a fast boot was called off, and the platform has to do a full one.
bool RunPost() {
  if (ReadVariableAs<uint8_t>(kEnterUpdateName, kEnterUpdateGuid) == 1) BootFlowValue = BootFlow::UpdateUtility;
  HookPostStart();
  if (NeedsKeyboardOfFullBoot()) return false;
  PrepareForKeyWait();
  uint16_t ticks = ReadWaitTicks();
  HookPollPostKeys();
  if (!SettleEarlyRequests()) return false;
  CheckCmosFailure();

  const EFI_STATUS entry = RunBootFlowEntry();
  if (entry == EFI_UNSUPPORTED) StayInSetup = true;
  if (entry == EFI_UNSUPPORTED && ticks != 0) ticks = kWaitForever;
  if (entry == EFI_NOT_STARTED) ticks = 0;
  if (BootFlowValue != BootFlow::FastBoot) {
    BootFlowValue = BootFlow::Normal;
  } else if (UserPasswordOutstanding()) {
    return false;
  }

  WaitForPostKeys(ticks);
  if (!StayInSetup && BootFlowValue != BootFlow::Normal) {
    LogIfFailed(WriteBootFlowVariable(BootFlowValue), u"WriteBootFlowVariable");
    IgnoreStatus(RunBootFlowEntry(), "a boot that fails returns here, and the next choice is offered");
  }
  return true;
}

}  // namespace

[[nodiscard]] EFI_STATUS EFIAPI PostManagerHandshake() {
  if (++HandshakeNesting > 1) {
    SetEnterSetupRequested(SetupRequest::NestedHandshake);
    const EFI_STATUS status = RunSetupIfRequested().value_or(EFI_UNSUPPORTED);
    --HandshakeNesting;
    return status;
  }
  MarkTimeline("handshake");
  const EFI_STATUS status = RunPost() ? RunSetupAndBootLoop() : EFI_UNSUPPORTED;
  LogIfFailed(ClearBootFlow(), u"ClearBootFlow");
  return status;
}

[[nodiscard]] EFI_STATUS ClearBootFlow() {
  BootFlowValue = BootFlow::Normal;
  --HandshakeNesting;
  return WriteBootFlowVariable(BootFlowValue);
}
