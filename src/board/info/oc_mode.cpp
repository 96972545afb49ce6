#include "board/info/oc_mode.h"

#include <array>
#include <optional>

#include "board/info/board_info.h"
#include "board/info/setup_bytes.h"
#include "forms/variables/leaving_setup.h"
#include "forms/variables/variable_cache.h"
#include "forms/variables/variable_index.h"
#include "platform/partners/vendor_setup.h"
#include "platform/protocol.h"

namespace {

namespace tuning_bytes = vboard::forms::VARSTORE_OCMR_SETTINGS_NAME;

constexpr uint8_t kModeCount = 4;

enum OcMode : uint8_t { kPowerSaving = 0, kNormal = 1, kOptimal = 2, kCustomized = 3 };

// The two bytes of the overclocking variable that the presets set.
struct TuningPair {
  static constexpr size_t kPowerSavingOffset = tuning_bytes::powerSaving, kBoostOffset = tuning_bytes::performanceBoost;
  static constexpr uint8_t kUnset = 0xFF;

  uint8_t powerSaving, boost;

  bool operator==(const TuningPair&) const = default;
  bool IsSet() const { return powerSaving != kUnset && boost != kUnset; }
};

constexpr TuningPair kPresetPairs[] = {
    {.powerSaving = 1, .boost = 0},  // power saving
    {.powerSaving = 0, .boost = 0},  // normal
    {.powerSaving = 0, .boost = 1},  // optimal
};

constinit TuningPair gReference{TuningPair::kUnset, TuningPair::kUnset};

// Both live buffers, or nothing when either is missing or too short.
struct TuningVariables {
  std::span<uint8_t> setup, ocmr;

  uint8_t& Mode() { return setup[setup_bytes::tuningPreset]; }
  TuningPair Pair() const { return {ocmr[TuningPair::kPowerSavingOffset], ocmr[TuningPair::kBoostOffset]}; }
  void SetPair(TuningPair pair) {
    ocmr[TuningPair::kPowerSavingOffset] = pair.powerSaving;
    ocmr[TuningPair::kBoostOffset] = pair.boost;
  }
};

std::optional<TuningVariables> ReadTuningVariables() {
  TuningVariables variables{SetupVariable(), BoardVariable(tuning_bytes::kStore.name, tuning_bytes::kStore.guid)};
  if (variables.setup.size() <= setup_bytes::tuningPreset || variables.ocmr.size() <= TuningPair::kPowerSavingOffset)
    return {};
  return variables;
}

// GetOcMode and SetOcMode find the interface themselves, since simple mode may call them before InitBoardInfo.
[[nodiscard]] EFI_STATUS ReadOcMode(uint8_t*& mode) {
  auto* vendor = LocateProtocol<VendorSetupProtocol>();
  if (!vendor) return EFI_NOT_FOUND;
  void* buffer = nullptr;
  uint64_t size = 0;
  const EFI_STATUS status = vendor->GetVariableByName(u"Setup", &kSetupVariableGuid, &buffer, &size);
  if (EFI_ERROR(status)) return status;
  if (!buffer || size <= setup_bytes::tuningPreset) return EFI_NOT_FOUND;
  mode = static_cast<uint8_t*>(buffer) + setup_bytes::tuningPreset;
  return EFI_SUCCESS;
}

}  // namespace

[[nodiscard]] EFI_STATUS GetOcMode(uint8_t* mode, uint8_t* count) {
  uint8_t* stored = nullptr;
  if (const EFI_STATUS status = ReadOcMode(stored); EFI_ERROR(status)) return status;
  *mode = *stored;
  *count = kModeCount;
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS SetOcMode(uint8_t mode) {
  uint8_t* stored = nullptr;
  if (const EFI_STATUS status = ReadOcMode(stored); EFI_ERROR(status)) return status;
  if (*stored == mode) return EFI_SUCCESS;
  *stored = mode;
  ApplyOcModeToOcmr();
  SetResetOnExit(ResetReason::OverclockModeChanged);
  return EFI_SUCCESS;
}

std::optional<uint8_t> OcModeOf(ByteView setup) {
  return setup.size() > setup_bytes::tuningPreset ? std::optional(setup[setup_bytes::tuningPreset]) : std::nullopt;
}

void ApplyOcModeToOcmr() {
  std::optional<TuningVariables> variables = ReadTuningVariables();
  if (!variables || variables->Mode() >= std::size(kPresetPairs)) return;
  variables->SetPair(kPresetPairs[variables->Mode()]);
  gReference = variables->Pair();
}

void SyncOcModeFromOcmr() {
  std::optional<TuningVariables> variables = ReadTuningVariables();
  if (!variables) return;
  if (!gReference.IsSet()) gReference = variables->Pair();
  if (variables->Pair() != gReference) variables->Mode() = kCustomized;
}

void CacheOcmrState() {
  if (const std::optional<TuningVariables> variables = ReadTuningVariables()) gReference = variables->Pair();
}
