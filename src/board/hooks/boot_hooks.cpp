// What the board does around each boot attempt: tell its partner drivers, place firmware tables where legacy code
// looks for them, start the board maker's boot manager when asked, and try the rest of a legacy group.
#include "board/hooks/boot_hooks.h"

#include "base/signal_guids.h"
#include "board/hooks/board_hooks.h"
#include "board/info/vendor_variables.h"
#include "engine/boot/boot_options.h"
#include "gui/files/open_file.h"
#include "lib/device_path.h"
#include "lib/format.h"
#include "lib/services.h"
#include "lib/status_codes.h"
#include "lib/variables.h"
#include "platform/hardware.h"
#include "platform/library_heap.h"
#include "platform/partners/boot_partners.h"
#include "platform/partners/legacy_bios.h"
#include "platform/partners/legacy_region.h"
#include "platform/protocol.h"

namespace {

constexpr EFI_GUID kAcpi20TableGuid = "8868E871-E4F1-11D3-BC22-0080C73C8881"_guid;
constexpr EFI_GUID kAcpi10TableGuid = "EB9D2D30-2D88-11D3-9A16-0090273FC14D"_guid;
constexpr EFI_GUID kSmbiosTableGuid = "EB9D2D31-2D88-11D3-9A16-0090273FC14D"_guid;

// The RSDP of ACPI 2.0 and later carries the extended fields; that of ACPI 1.0 ends after the RSDT's address.
constexpr UINTN kRsdpSize = 36;
constexpr UINTN kRsdp10Size = 20;
constexpr UINTN kSmbiosEntryPointSize = 31;
constexpr UINTN kLegacyAlignment = 16;
constexpr uint8_t kLegacyMarker[] = {'I', 'F', 'E', '$', 0};

// The shadowed BIOS area whose fixed-range MTRRs the board opens for a moment.
constexpr EFI_PHYSICAL_ADDRESS kLegacyRegionStart = 0xE0000;
constexpr EFI_PHYSICAL_ADDRESS kLegacyRegionEnd = 0x100000;
constexpr uint32_t kSyscfgMsr = 0xC0010010;
constexpr uint64_t kSyscfgMtrrDramAccess = 0xC0000;  // the fixed MTRRs' read and write enables, and their DRAM bits
constexpr uint32_t kLegacyRegionMtrrs[] = {0x26E, 0x26F, 0x26C, 0x26D};
constexpr uint64_t kReadWriteToDram = 0x1818181818181818;

constexpr size_t kMostDirectoryLength = 81;

LegacyCopyRecord gLegacyCopy;
uint64_t gSavedMtrrs[std::size(kLegacyRegionMtrrs)];

template <class Partner>
Partner* Find() {
  return LocateProtocol<Partner>();
}

bool StartsWithBbsNode(const DevicePath* path) { return path && path->Is(BBS_DEVICE_PATH, BBS_BBS_DP); }

bool IsFixedDisk(EFI_HANDLE volume) {
  const auto* blocks = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(volume);
  return blocks && blocks->Media && !blocks->Media->RemovableMedia;
}

bool HasFile(EFI_HANDLE volume, const CHAR16* path) {
  const OpenFile root = OpenRootDirectory(volume);
  return root && OpenFileIn(*root, path, EFI_FILE_MODE_READ) != nullptr;
}

// Starts the loader only once it has loaded.
[[nodiscard]] EFI_STATUS StartLoader(EFI_HANDLE volume, const CHAR16* path) {
  const PoolPtr<DevicePath> file = BuildFileDevicePath(volume, path);
  if (!file) return EFI_OUT_OF_RESOURCES;
  EFI_HANDLE image = nullptr;
  EFI_STATUS status = gBS->LoadImage(true, gImageHandle, file.get(), nullptr, 0, &image);
  if (EFI_ERROR(status)) {
    if (image) IgnoreStatus(gBS->UnloadImage(image), "released on the way out: nothing is left to undo");
    return status;
  }
  IgnoreStatus(SignalProtocolEvent(kBeforeBootSignal), "a notice to whoever listens: nothing here waits for them");
  ReleaseLibraryHeap();
  return gBS->StartImage(image, nullptr, nullptr);
}

}  // namespace

void NotifyPlatformProtocolC7D5() {
  if (auto* partner = Find<PostKeyPollPartner>()) partner->KeysPolled(partner, false);
}

void NotifyPlatformProtocol473A() {
  if (auto* partner = Find<VendorBootManagerPartner>()) partner->SetupEntered();
}

void NotifyBootProtocolA333Start() {
  if (auto* partner = Find<BootPartner>()) partner->ImageStarting();
}

void NotifyBootProtocolA333Return() {
  if (auto* partner = Find<BootPartner>()) partner->ImageReturned();
}

void CopyTablesToLegacyRegion() {
  const void* rsdp = FindConfigurationTable(kAcpi20TableGuid);
  const UINTN rsdpSize = rsdp ? kRsdpSize : kRsdp10Size;
  if (!rsdp) rsdp = FindConfigurationTable(kAcpi10TableGuid);
  auto* copier = Find<LegacyRegionCopier>();
  if (!rsdp || !copier) return;
  if (ReadVariableAs<uint8_t>(kLegacyCopyExitFlag, LegacyRegionCopier::kGuid)) return;
  LogIfFailed(copier->Copy(rsdp, kLegacyAlignment, rsdpSize, &gLegacyCopy), u"Copy");
  LogIfFailed(copier->Copy(kLegacyMarker, kLegacyAlignment, sizeof(kLegacyMarker), nullptr), u"Copy");
  if (const void* smbios = FindConfigurationTable(kSmbiosTableGuid))
    LogIfFailed(copier->Copy(smbios, kLegacyAlignment, kSmbiosEntryPointSize, nullptr), u"Copy");
}

void ClearLegacyTableCopies() {
  if (!gLegacyCopy.address) return;
  const std::optional<SetupVariable> setup = ReadVariableAs<SetupVariable>(u"Setup", kSetupVariableGuid);
  if (!setup || setup->csm != kCsmEnabled) return;
  // The copier only ever places it in the legacy region; nothing outside it is wiped.
  const EFI_PHYSICAL_ADDRESS start = std::max(gLegacyCopy.address, kLegacyRegionStart);
  const EFI_PHYSICAL_ADDRESS end =
      std::min(gLegacyCopy.address + std::min<uint64_t>(gLegacyCopy.length, kLegacyRegionEnd), kLegacyRegionEnd);
  SetFixedMtrrWritable(true);
  for (EFI_PHYSICAL_ADDRESS address = start; address < end; ++address) WritePhysical<uint8_t>(address, 0);
  SetFixedMtrrWritable(false);
}

void LaunchVendorBootManager() {
  auto* partner = Find<VendorBootManagerPartner>();
  if (!partner) return;
  VendorBootManagerRecord record{};
  partner->GetVendorBootManager(&record);
  if (record.mode != kVendorBootManagerInUse || !partner->WantsVendorBootManager()) return;

  record.directory[std::size(record.directory) - 1] = 0;
  CHAR16 directory[kMostDirectoryLength + 1] = {};
  FormatUnicodeN(directory, std::size(directory), u"%s", record.directory);
  CHAR16
  path[sizeof(u"EFI\\") / sizeof(CHAR16) + kMostDirectoryLength + sizeof(u"\\Boot\\bootmgfw.efi") / sizeof(CHAR16)];
  FormatUnicodeN(path, std::size(path), u"EFI\\%s\\Boot\\bootmgfw.efi", directory);

  for (EFI_HANDLE volume : HandlesWith<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>()) {
    if (IsFixedDisk(volume) && HasFile(volume, path))
      IgnoreStatus(StartLoader(volume, path), "a boot that fails returns here, and the next choice is offered");
  }
}

void RetryLegacyBoot() {
  auto* legacy = Find<EFI_LEGACY_BIOS_PROTOCOL>();
  uint16_t controllerCount = 0, entryCount = 0;
  HDD_INFO* controllers = nullptr;
  BBS_TABLE* table = nullptr;
  if (!legacy || EFI_ERROR(legacy->GetBbsInfo(legacy, &controllerCount, &controllers, &entryCount, &table))) return;
  const std::optional<uint16_t> current = ReadVariableAs<uint16_t>(u"BootCurrent", kGlobalVariableGuid);
  const BootOptionRecord* option = current ? FindBootOption(*current) : nullptr;
  if (!option || !StartsWithBbsNode(option->Path())) return;
  for (size_t attempt = 1; attempt < option->devices.size(); ++attempt)
    IgnoreStatus(legacy->LegacyBoot(legacy, option->Path(), 0, nullptr),
                 "a boot that fails returns here, and the next choice is offered");
}

void SetFixedMtrrWritable(bool writable) {
  const uint64_t syscfg = ReadMsr(kSyscfgMsr);
  WriteMsr(kSyscfgMsr, syscfg | kSyscfgMtrrDramAccess);
  for (size_t index = 0; index < std::size(kLegacyRegionMtrrs); ++index) {
    if (writable) {
      gSavedMtrrs[index] = ReadMsr(kLegacyRegionMtrrs[index]);
      WriteMsr(kLegacyRegionMtrrs[index], kReadWriteToDram);
    } else {
      WriteMsr(kLegacyRegionMtrrs[index], gSavedMtrrs[index]);
    }
  }
  WriteMsr(kSyscfgMsr, syscfg);
}
