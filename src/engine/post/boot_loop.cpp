#include "engine/post/boot_loop.h"

#include <algorithm>

#include "base/signal_guids.h"
#include "engine/boot/boot_options.h"
#include "engine/boot/boot_order.h"
#include "engine/boot/launch.h"
#include "engine/boot/legacy_bios.h"
#include "engine/boot/legacy_groups.h"
#include "engine/hooks.h"
#include "engine/passwords/passwords.h"
#include "engine/post/boot_flow.h"
#include "engine/startup.h"
#include "forms/strings/hii_strings.h"
#include "forms/variables/default_sets.h"
#include "forms/variables/variable_cache.h"
#include "lib/services.h"
#include "lib/status_codes.h"
#include "lib/variables.h"
#include "platform/efi/console.h"
#include "platform/scope_exit.h"
#include "string_ids.h"

namespace {

constexpr UINTN kRetryPauseMicroseconds = 1'000'000;

bool IsFastBoot() { return BootFlowValue == BootFlow::FastBoot; }

// It is deleted before it is used, so that an option that hangs the machine is tried only once.
std::optional<uint16_t> TakeBootNext() {
  constexpr CHAR16 kName[] = u"BootNext";
  const VariableData next = ReadVariableAlloc(kName, kGlobalVariableGuid);
  if (next.size != sizeof(uint16_t)) return std::nullopt;
  LogIfFailed(WriteVariable(kName, kGlobalVariableGuid, kStoredRuntimeVariable, {}), u"Writing \"BootNext\"");
  return ReadAt<uint16_t>(next.Bytes(), 0);
}

// Options that are switched off stand last in the order, so the first of them ends the list.
std::span<const uint16_t> LeadingActiveOptions(std::span<const uint16_t> order) {
  return {order.begin(), std::find_if(order.begin(), order.end(), [](uint16_t number) {
            const BootOptionRecord* option = FindBootOption(number);
            return option && !option->IsActive();
          })};
}

bool HasEnabledLegacyDevice(const BootOptionRecord& option) {
  const VarCacheEntry order = ReadVariableByIndex(VARIDX_LEGACY_DEV_ORDER);
  const auto group = ReadLegacyGroup(order, option.groupOffset);
  return group && !group->entries.empty() && IsEnabledLegacyEntry(group->entries.front());
}

bool IsBootable(uint16_t number) {
  const BootOptionRecord* option = FindBootOption(number);
  return option && option->IsActive() && (!option->IsLegacy() || HasEnabledLegacyDevice(*option));
}

void ReportNoOptionAndWaitForKey() {
  const auto message = GetHiiString(kEngineStrings, STR_NO_BOOT_OPTION);
  if (message && gST->ConOut)
    IgnoreStatus(gST->ConOut->OutputString(gST->ConOut, message.get()), "the console shows what it can");
  UINTN index = 0;
  if (!gST->ConIn || EFI_ERROR(gBS->WaitForEvent(1, &gST->ConIn->WaitForKey, &index))) {
    IgnoreStatus(gBS->Stall(kRetryPauseMicroseconds), "a pause cut short does no harm");
  }
}

void ResetKeyboard() {
  if (gST->ConIn) IgnoreStatus(gST->ConIn->Reset(gST->ConIn, false), "at worst a key pressed before stays to be read");
}

class BootLoop {
 public:
  [[nodiscard]] EFI_STATUS Run() {
    for (;;) {
      EnterSetup();
      if (StayInSetup) {
        SetEnterSetupRequested(SetupRequest::StayInSetup);
        continue;
      }
      CreateMissingSettings();
      SetPostState(PostPhase::Booting);
      HookProceedToBoot();
      const Outcome outcome = Boot();
      if (outcome == Outcome::FastBootOver) return result_;
      if (outcome == Outcome::NothingBooted) FallBack();
    }
  }

 private:
  enum class Outcome { NothingBooted, SetupRequested, FastBootOver };

  void EnterSetup() {
    const bool lastResort = std::exchange(lastResort_, StayInSetup);
    const auto status = RunSetupIfRequested();
    if (status) result_ = *status;
    // With nothing to boot and no setup to show, going round again at once would only spin.
    if (lastResort && EFI_ERROR(status.value_or(EFI_ACCESS_DENIED))) {
      ResetKeyboard();
      ReportNoOptionAndWaitForKey();
    }
  }

  void CreateMissingSettings() {
    if (GetVariableCopy(VARIDX_ENGINE_SETTINGS).size() >= sizeof(EngineSettings)) return;
    result_ = SetupEngineCleanup(FirstBootVariableInit());
  }

  Outcome Boot() {
    // Memory ran short while they were listed at start-up; setup has given its own back by now.
    if (BootOptionsIncomplete) LogIfFailed(EnumerateBootOptions(), u"EnumerateBootOptions");
    if (const auto next = TakeBootNext()) {
      if (IsFastBoot()) return Outcome::FastBootOver;
      IgnoreStatus(BootOptionByNumber(*next), "a boot that fails returns here, and the next choice is offered");
    }
    const VariableData order = ReadVariableAlloc(u"BootOrder", kGlobalVariableGuid);
    const auto options = LeadingActiveOptions(OptionNumbers(order.Bytes()));
    return options.empty() ? BootWithoutOptions() : BootOptions(options);
  }

  Outcome BootWithoutOptions() {
    while (RunBootFlowBootAction() == EFI_NOT_STARTED) {
      ReportNoOptionAndWaitForKey();
      HookPollPostKeys();
      if (EnterSetupRequested) return Outcome::SetupRequested;
      BootFlowValue = BootFlow::Normal;
    }
    return Outcome::NothingBooted;
  }

  Outcome BootOptions(std::span<const uint16_t> options) {
    for (;;) {
      for (auto remaining = options; !remaining.empty(); remaining = remaining.subspan(1)) {
        if (!IsBootable(remaining.front())) continue;
        result_ = BootOptionByNumber(remaining.front(), remaining);
        if (std::exchange(attempted_, true)) continue;
        IgnoreStatus(SignalProtocolEvent(kFirstBootAttemptedSignal),
                     "a notice to whoever listens: nothing here waits for them");
        if (IsFastBoot()) return Outcome::FastBootOver;
      }
      if (RunBootFlowBootAction() != EFI_NOT_STARTED) return Outcome::NothingBooted;
      HookPollPostKeys();
      if (EnterSetupRequested) return Outcome::SetupRequested;
    }
  }

  void FallBack() {
    lastResort_ = true;
    if (AccessLevel != Access::User) {
      SetEnterSetupRequested(SetupRequest::NothingToBoot);
    } else if (!EFI_ERROR(LocateLegacyBios())) {
      IgnoreStatus(LegacyBios->LegacyBoot(LegacyBios, nullptr, 0, nullptr),
                   "a boot that fails returns here, and the next choice is offered");
    }
  }

  EFI_STATUS result_ = EFI_UNSUPPORTED;
  bool attempted_ = false;
  bool lastResort_ = false;  // setup is all that is left
};

}  // namespace

std::optional<EFI_STATUS> RunSetupIfRequested() {
  if (AccessLevel == Access::User) SetEnterSetupRequested(SetupRequest::UserAccessOnly);
  if (!EnterSetupRequested) return std::nullopt;
  if (PostState != PostPhase::BootMenuRequested) SetPostState(PostPhase::EnteringSetup);
  ScopedValue notPost(InPost, false);
  ScopedValue setup(InSetup, true);
  ResetKeyboard();
  const EFI_STATUS status = RunSetup();
  IgnoreStatus(SignalProtocolEvent(kSetupExitSignal), "a notice to whoever listens: nothing here waits for them");
  return status;
}

[[nodiscard]] EFI_STATUS RunSetupAndBootLoop() { return BootLoop().Run(); }
