// What the board keeps consistent around setup's saves, defaults and resets.
#include "base/signal_guids.h"
#include "board/hooks/board_hooks.h"
#include "board/info/vendor_variables.h"
#include "forms/variables/variable_cache.h"
#include "lib/status_codes.h"
#include "lib/variables.h"
#include "platform/hardware.h"
#include "platform/partners/ata_devices.h"
#include "platform/partners/factory_defaults.h"
#include "platform/partners/tpm_config.h"
#include "platform/protocol.h"

namespace {

constexpr EFI_GUID kUpdateCountGuid = "81C76078-BFDE-4368-9790-570914C01A65"_guid;
constexpr size_t kPcrBitmapSize = 20;

// The legacy-boot choices of "Setup" while the CSM is left to the board.
constexpr uint8_t kCsmDefaultOptions[] = {0, 5, 5, 2, 5};
static_assert(std::size(kCsmDefaultOptions) == sizeof(SetupVariable::csmOptions));

// The TPM interface's access register answers 0xFF when no discrete TPM is fitted.
constexpr EFI_PHYSICAL_ADDRESS kTpmAccessRegister = 0xFED40000;
constexpr uint8_t kNoTpmAnswer = 0xFF;

// Bytes of "Setup" within its TPM state that are not a plain copy of the platform's record.
constexpr uint32_t kFirmwareTpmStandsIn = 18;  // 1: the firmware TPM is on and no discrete one answers
constexpr uint32_t kActivePcrBanks = 28;       // one byte for each of the five banks
constexpr uint8_t kPcrBanks = 5;
constexpr uint32_t kHashAlgorithms = 33;  // one byte for each of the five algorithms that the TPM supports
constexpr uint8_t kHashAlgorithmCount = 5;

// The upper CMOS bank.
constexpr uint16_t kCmosIndexPort = 0x72;
constexpr uint16_t kCmosDataPort = 0x73;
constexpr uint8_t kBoardCmosFlags = 0x84;
constexpr uint8_t kBoardCmosFlagToClear = 0x02;

// SET FEATURES, to turn off one of the drive's SATA features.
constexpr uint8_t kSetFeatures = 0xEF;
constexpr uint8_t kDisableSataFeature = 0x90;
constexpr uint16_t kSettingsPreservation = 6;

// Kept from setup entry to the save that follows it.
struct CsmAtEntry {
  uint8_t csm = kCsmEnabled;
  bool forced = false;
};
CsmAtEntry gCsmAtEntry;

void AdjustCsm(MutableBytes setupBytes, ByteView secureBootSetup) {
  auto& setup = *reinterpret_cast<SetupVariable*>(setupBytes.data());
  if (setup.csmChoice != 0) {
    setup.csm = setup.csmChoice;
  } else {
    const bool secureBoot = !secureBootSetup.empty() && secureBootSetup[0] == 1;
    setup.csm = secureBoot ? kCsmDisabled : kCsmEnabled;
    std::copy(std::begin(kCsmDefaultOptions), std::end(kCsmDefaultOptions), setup.csmOptions);
    if (gCsmAtEntry.forced) setup.csm = kCsmEnabled;
  }
  // The engine builds the default orders again, this time with the legacy devices.
  if (gCsmAtEntry.csm == kCsmDisabled && setup.csm == kCsmEnabled) {
    LogIfFailed(DeleteVariable(u"DefaultBootOrder", kDefaultBootOrderGuid), u"Deleting \"DefaultBootOrder\"");
    LogIfFailed(DeleteVariable(u"DefaultLegacyDevOrder", kDefaultLegacyDevOrderGuid),
                u"Deleting \"DefaultLegacyDevOrder\"");
  }
}

// Writes into the cache, so that the save that follows stores the result. Serves one save only.
EFIAPI void AdjustCsmOnSave(EFI_EVENT event, void*) {
  IgnoreStatus(gBS->CloseEvent(event), "released on the way out: nothing is left to undo");
  VendorSetupProtocol* door = FindVendorSetup();
  if (!door) return;
  const MutableBytes setup = LiveSetupVariable(*door, u"Setup", kSetupVariableGuid);
  if (setup.size() < sizeof(SetupVariable)) return;
  AdjustCsm(setup, LiveSetupVariable(*door, u"SecureBootSetup", kSecureBootVariablesGuid));
}

uint16_t IdentifyWord(const AtaDeviceRecord& device, size_t word) {
  return ReadAt<uint16_t>(device.identify, word * sizeof(uint16_t)).value_or(0);
}

bool LosesSettingsOnReset(const AtaDeviceRecord& device) {
  const uint16_t security = IdentifyWord(device, kSecurityStatusWord);
  return IdentifyWord(device, kSataCapabilitiesWord) != kNoSataCapabilities &&
         (IdentifyWord(device, kSataFeaturesWord) & kSettingsPreservationSupported) && (security & kSecurityEnabled) &&
         !(security & kSecurityLocked);
}

}  // namespace

void RegisterCsmSaveHandler() {
  LogIfFailed(DeleteVariable(u"VgaNotFoundFlag", kSetupVariableGuid), u"Deleting \"VgaNotFoundFlag\"");
  const std::optional<SetupVariable> setup = ReadVariableAs<SetupVariable>(u"Setup", kSetupVariableGuid);
  gCsmAtEntry.csm = setup ? setup->csm : kCsmEnabled;
  gCsmAtEntry.forced = ReadVariableAs<uint8_t>(u"ForceCsmEnable", kSetupVariableGuid).has_value();

  EFI_EVENT event = nullptr;
  if (EFI_ERROR(gBS->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, AdjustCsmOnSave, nullptr, &event))) return;
  void* registration = nullptr;
  if (EFI_ERROR(gBS->RegisterProtocolNotify(&kBeforeSaveSignal, event, &registration)))
    IgnoreStatus(gBS->CloseEvent(event), "released on the way out: nothing is left to undo");
}

void IncrementUpdateCounter() {
  const uint32_t count = ReadVariableAs<uint32_t>(u"SetUpdateCountVar", kUpdateCountGuid).value_or(0) + 1;
  LogIfFailed(WriteVariable(u"SetUpdateCountVar", kUpdateCountGuid, kStoredRuntimeVariable, BytesOf(count)),
              u"Writing \"SetUpdateCountVar\"");
}

void UpdatePcrBankSetting() {
  const TpmConfigRecord* tpm = LocateProtocol<TpmConfigRecord>();
  if (!FindVendorSetup() || !tpm) return;
  const auto set = [](uint32_t offset, uint8_t value) {
    LogIfFailed(SetVariableValue(VARIDX_SETUP, offset, 1, &value), u"SetVariableValue");
  };

  // "Setup" byte, and the byte of the platform's record that it mirrors.
  constexpr std::pair<uint8_t, uint8_t> kMirrored[] = {{20, 19}, {17, 3},  {9, 4},   {16, 8},  {10, 9}, {11, 10},
                                                       {12, 11}, {14, 12}, {15, 13}, {19, 14}, {25, 23}};
  for (const auto& [setupByte, recordByte] : kMirrored) set(setupByte, tpm->settings[recordByte]);

  uint8_t firmwareTpm = 0;
  IgnoreStatus(GetVariableValue(VARIDX_SETUP, offsetof(SetupVariable, firmwareTpm), 1, &firmwareTpm),
               "a failed read leaves the zero the buffer was filled with");
  set(kFirmwareTpmStandsIn, firmwareTpm != 0 && ReadPhysical<uint8_t>(kTpmAccessRegister) == kNoTpmAnswer);

  // Without the bitmap, the defaults just loaded stay.
  uint8_t pcrBitmap[kPcrBitmapSize] = {};
  UINTN size = sizeof(pcrBitmap);
  if (!EFI_ERROR(gRT->GetVariable(kPcrBitmapName, &kPcrBitmapGuid, nullptr, &size, pcrBitmap)) && size > 0) {
    for (uint8_t bank = 0; bank < kPcrBanks; ++bank) set(kActivePcrBanks + bank, pcrBitmap[0] & (1 << bank));
  }

  // The last algorithm's byte holds 1 rather than its bit.
  for (uint8_t bit = 0; bit + 1 < kHashAlgorithmCount; ++bit)
    set(kHashAlgorithms + bit, tpm->hashAlgorithms & (1u << bit));
  set(kHashAlgorithms + kHashAlgorithmCount - 1, (tpm->hashAlgorithms >> (kHashAlgorithmCount - 1)) & 1);
}

void ClearCmosFlagBeforeReset() {
  WritePort(kCmosIndexPort, kBoardCmosFlags);
  WritePort(kCmosDataPort, ReadPort(kCmosDataPort) & ~kBoardCmosFlagToClear);
}

void DisableSataSettingsPreservation() {
  for (EFI_HANDLE handle : HandlesWith<AtaDeviceListProtocol>()) {
    AtaDeviceListProtocol* ata = HandleProtocol<AtaDeviceListProtocol>(handle);
    if (!ata || !ata->RunNonDataCommand) continue;
    for (AtaDeviceRecord* device = ata->devices; device; device = device->next) {
      if (!LosesSettingsOnReset(*device)) continue;
      AtaCommandBlock command{};
      command.features = kDisableSataFeature;
      command.sectorCount = kSettingsPreservation;
      command.command = kSetFeatures;
      LogIfFailed(ata->RunNonDataCommand(device, &command),
                  u"RunNonDataCommand");  // not retried: the drive keeps its settings, as before
    }
  }
}
