#include "engine/boot/launch.h"

#include "base/signal_guids.h"
#include "base/state.h"
#include "engine/boot/boot_devices.h"
#include "engine/boot/boot_entries.h"
#include "engine/boot/driver_health.h"
#include "engine/boot/legacy_bios.h"
#include "engine/boot/shell_watch.h"
#include "engine/hooks.h"
#include "engine/logo/logo.h"
#include "engine/passwords/hdd_security.h"
#include "engine/post/security_messages.h"
#include "lib/services.h"
#include "lib/status_codes.h"
#include "lib/timeline.h"
#include "lib/variables.h"
#include "platform/efi/console.h"
#include "platform/efi/firmware_volume.h"
#include "platform/efi/image.h"
#include "platform/efi/storage.h"
#include "platform/events.h"
#include "platform/library_heap.h"
#include "platform/partners/console_control.h"
#include "platform/partners/fast_boot.h"
#include "platform/protocol.h"
#include "textui/graphics_screen.h"
#include "textui/text_screen.h"

namespace {

constexpr EFI_STATUS_CODE_VALUE kReadyToBootCode = 0x03051001;
constexpr EFI_STATUS_CODE_VALUE kLoadErrorCode = 0x03051002;
constexpr EFI_STATUS_CODE_VALUE kStartErrorCode = 0x03051003;

void Report(LaunchErrors errors, EFI_STATUS_CODE_VALUE code) {
  if (errors == LaunchErrors::Report)
    IgnoreStatus(ReportStatusCodeValue(EFI_ERROR_CODE | EFI_ERROR_MAJOR, code),
                 "a progress or error code is a notice: nothing waits for it");
}

// Legacy devices

void PrepareLegacyBoot() {
  HookBeforeLegacyBoot();
  RemoveBgrt();
}

void LeaveGraphicsMode() {
  auto* control = LocateProtocol<ConsoleControlProtocol>();
  ConsoleScreenMode mode;
  if (!control || EFI_ERROR(control->GetMode(control, &mode, nullptr, nullptr))) return;
  if (mode != ConsoleScreenMode::Graphics) return;
  LogIfFailed(control->SetMode(control, ConsoleScreenMode::Text), u"SetMode");
  InvalidateBootLogo();
}

[[nodiscard]] EFI_STATUS BootLegacyDevice(const DevicePath* path) {
  LeaveGraphicsMode();
  PrepareLegacyBoot();
  EFI_STATUS status = LocateLegacyBios();
  if (!EFI_ERROR(status)) status = LegacyBios->LegacyBoot(LegacyBios, path, 0, nullptr);
  if (EFI_ERROR(status)) ShowLegacyBootError(status);
  HookAfterLegacyBoot();
  return status;
}

// Loading an image

[[nodiscard]] EFI_STATUS LoadOrComplain(const DevicePath* path, EFI_HANDLE& image) {
  const EFI_STATUS status = LoadBootImage(path, image);
  if (EFI_ERROR(status)) ShowSecurityViolation(status);
  return status;
}

// Null unless the path ends at the volume: a file that is missing is not replaced by another.
EFI_HANDLE FindVolumeAt(const DevicePath* path) {
  EFI_HANDLE volume = nullptr;
  const EFI_STATUS status = gBS->LocateDevicePath(&EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid, &path, &volume);
  return !EFI_ERROR(status) && path->IsEnd() ? volume : nullptr;
}

// A read makes the drive notice that its medium was changed.
void TouchMedium(EFI_HANDLE volume) {
  auto* blocks = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(volume);
  const auto block = blocks ? PoolArray<uint8_t>(blocks->Media->BlockSize) : nullptr;
  if (block)
    IgnoreStatus(blocks->ReadBlocks(blocks, blocks->Media->MediaId, 0, blocks->Media->BlockSize, block.get()),
                 "only the asking counts: a changed medium may well fail this read, and its bytes are not used");
}

[[nodiscard]] EFI_STATUS LoadRemovableMediaLoader(const DevicePath* path, EFI_HANDLE& image) {
  EFI_HANDLE volume = BootRemovableMedia(path);
  if (!volume) volume = FindVolumeAt(path);
  if (!volume) return EFI_NOT_FOUND;
  const PoolPtr<DevicePath> loader = BuildFileDevicePath(volume, kRemovableMediaLoader);
  TouchMedium(volume);
  return LoadOrComplain(loader.get(), image);
}

[[nodiscard]] EFI_STATUS LoadFromPath(const DevicePath* path, EFI_HANDLE& image) {
  PoolPtr<DevicePath> expanded;
  if (path->Is(MEDIA_DEVICE_PATH, MEDIA_HARDDRIVE_DP)) {
    expanded = ExpandHardDriveDevicePath(path);
    if (!expanded) return EFI_NOT_FOUND;
    path = expanded.get();
  }
  EFI_STATUS status = LoadOrComplain(path, image);
  if (EFI_ERROR(status) && !EFI_ERROR(RepairBootDeviceHealth(path))) status = LoadOrComplain(path, image);
  return EFI_ERROR(status) ? LoadRemovableMediaLoader(path, image) : status;
}

// Starting an image

// The boot logo table describes the screen on which the logo was drawn.
void RestoreLogoResolution() {
  if (LastLogoScreenSize != PixelSize{} && GetGopResolution() != LastLogoScreenSize)
    IgnoreStatus(SetNearestGopMode(LastLogoScreenSize), "the screen shows what it can");
}

void PrepareUefiBoot() {
  HookBeforeUefiBoot();
  StopShellWatch();
  RestoreLogoResolution();
  IgnoreStatus(SignalProtocolEvent(kBeforeBootSignal), "a notice to whoever listens: nothing here waits for them");
  StartShellWatch();
}

void ReclaimConsole() {
  ForgetShadowScreen();
  ClearConsoleForLaunch();
  MarkAllRowsDirty();
}

[[nodiscard]] EFI_STATUS StartLoadedImage(EFI_HANDLE image, MutableBytes optionalData) {
  if (gST->ConOut) IgnoreStatus(gST->ConOut->EnableCursor(gST->ConOut, false), "the console shows what it can");
  if (auto* loaded = HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(image)) {
    loaded->LoadOptions = optionalData.data();
    loaded->LoadOptionsSize = optionalData.size();
  }
  PrepareUefiBoot();
  ReleaseLibraryHeap();
  MarkTimeline("loader started");
  const EFI_STATUS status = gBS->StartImage(image, nullptr, nullptr);
  StopShellWatch();
  HookAfterUefiBoot();
  IgnoreStatus(SignalProtocolEvent(kAfterBootSignal), "a notice to whoever listens: nothing here waits for them");
  ClearGopScreen();
  return status;
}

[[nodiscard]] EFI_STATUS BootUefiImage(const DevicePath* path, MutableBytes optionalData, LaunchErrors errors) {
  ScopedTpl level(TPL_APPLICATION);
  EFI_HANDLE image;
  if (const EFI_STATUS status = LoadFromPath(path, image); EFI_ERROR(status)) {
    Report(errors, kLoadErrorCode);
    return status;
  }
  const EFI_STATUS status = StartLoadedImage(image, optionalData);
  if (EFI_ERROR(status)) {
    Report(errors, kStartErrorCode);
    ReclaimConsole();
  } else {
    InvalidateBootLogo();
  }
  return status;
}

[[nodiscard]] EFI_STATUS LetPlatformBoot(const DevicePath& path) {
  IsLegacyDevicePath(path) ? PrepareLegacyBoot() : PrepareUefiBoot();
  const auto* platform = LocateProtocol<FastBootProtocol>();
  const EFI_STATUS status = platform ? platform->Launch() : EFI_UNSUPPORTED;
  IgnoreStatus(SignalProtocolEvent(kAfterBootSignal), "a notice to whoever listens: nothing here waits for them");
  return status;
}

// Options and files

// "BootCurrent" tells the operating system which option it was started from.
class ScopedBootCurrent {
 public:
  explicit ScopedBootCurrent(uint16_t number) {
    LogIfFailed(WriteVariable(kName, kGlobalVariableGuid, kVolatileRuntimeVariable, BytesOf(number)),
                u"Writing \"BootCurrent\"");
  }
  ~ScopedBootCurrent() { LogIfFailed(DeleteVariable(kName, kGlobalVariableGuid), u"Deleting \"BootCurrent\""); }

 private:
  static constexpr const CHAR16* kName = u"BootCurrent";
};

[[nodiscard]] EFI_STATUS LaunchOption(BootOptionRecord& option) {
  return LaunchDevicePath(option.Path(), option.optionalData, LaunchErrors::Report);
}

// `pathOn` gives null for a handle that is of no use.
template <class PathBuilder>
[[nodiscard]] EFI_STATUS LaunchFromFirstOf(const HandleList& handles, PathBuilder pathOn) {
  EFI_STATUS status = EFI_UNSUPPORTED;
  for (const EFI_HANDLE handle : handles) {
    if (const PoolPtr<DevicePath> path = pathOn(handle)) status = LaunchDevicePath(path.get(), {}, LaunchErrors::Quiet);
    if (!EFI_ERROR(status)) break;
  }
  return status;
}

}  // namespace

void ClearConsoleForLaunch() {
  constexpr UINTN kWhiteOnBlack = 0x0F;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* console = gST->ConOut;
  if (!console) return;
  IgnoreStatus(console->EnableCursor(console, false), "the console shows what it can");
  IgnoreStatus(console->SetAttribute(console, kWhiteOnBlack), "the console shows what it can");
  IgnoreStatus(console->ClearScreen(console), "the console shows what it can");
}

[[nodiscard]] EFI_STATUS LaunchDevicePath(const DevicePath* path, MutableBytes optionalData, LaunchErrors errors) {
  if (!path) return EFI_INVALID_PARAMETER;
  const PostPhase earlier = PostState;
  SetPostState(PostPhase::Booting);
  if (const EFI_STATUS status = SignalEventGroup(kReadyToBootEventGroup); EFI_ERROR(status)) {
    SetPostState(earlier);
    return status;
  }
  IgnoreStatus(ReportStatusCodeValue(EFI_PROGRESS_CODE, kReadyToBootCode),
               "a progress or error code is a notice: nothing waits for it");
  FreezeHddSecurity();
  if (BootFlowValue == BootFlow::FastBoot) return LetPlatformBoot(*path);

  SetTextSize({kMaxTextColumns, kMaxTextRows});
  const bool legacy = IsLegacyDevicePath(*path);
  const EFI_STATUS status = legacy ? BootLegacyDevice(path) : BootUefiImage(path, optionalData, errors);
  SetPostState(earlier);
  if (legacy)
    IgnoreStatus(SignalProtocolEvent(kAfterBootSignal), "a notice to whoever listens: nothing here waits for them");
  return status;
}

[[nodiscard]] EFI_STATUS BootOptionByNumber(uint16_t number, std::span<const uint16_t> remainingOrder) {
  BootOptionRecord* option = FindBootOption(number);
  if (!option) return EFI_NOT_FOUND;
  ScopedBootCurrent current(number);
  if (BootFlowValue != BootFlow::FastBoot) {
    // A board without legacy boot has no priorities to set.
    if (const EFI_STATUS ordered = UpdateLegacyOrderForBoot(*option, remainingOrder); ordered != EFI_NOT_FOUND)
      LogIfFailed(ordered, u"UpdateLegacyOrderForBoot");
  }
  return LaunchOption(*option);
}

[[nodiscard]] EFI_STATUS BootEntryByIndex(uint16_t entry) {
  HookBeforeBootOption();
  if (BootOptionList->empty()) return EFI_NOT_FOUND;
  const auto found = FindBootEntry(entry, EntryOrder::Unordered);
  if (!found) return EFI_OUT_OF_RESOURCES;
  BootOptionRecord& option = *FindBootOption(found->option->number);
  if (option.IsLegacy() && EFI_ERROR(PrioritizeLegacyDevice(option, found->device))) return EFI_UNSUPPORTED;

  ScopedBootCurrent current(option.number);
  EFI_HANDLE marker = nullptr;
  LogIfFailed(gBS->InstallProtocolInterface(&marker, &kManualBootGuid, EFI_NATIVE_INTERFACE, nullptr),
              u"Installing kManualBootGuid");
  const EFI_STATUS status = LaunchOption(option);
  if (marker)
    IgnoreStatus(gBS->UninstallProtocolInterface(marker, &kManualBootGuid, nullptr),
                 "released on the way out: nothing is left to undo");
  return status;
}

[[nodiscard]] EFI_STATUS BootFvFileByGuid(const EFI_GUID& file) {
  const MEDIA_FW_VOL_FILEPATH_DEVICE_PATH node{.FvFileName = file};
  return LaunchFromFirstOf(HandlesWith<EFI_FIRMWARE_VOLUME2_PROTOCOL>(), [&node](EFI_HANDLE volume) {
    const DevicePath* path = HandleProtocol<DevicePath>(volume);
    return path ? DevicePathAppendNode(path, &node.Header) : nullptr;
  });
}

[[nodiscard]] EFI_STATUS BootFilePathOnVolumes(const CHAR16* filePath) {
  return LaunchFromFirstOf(HandlesWith<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(),
                           [filePath](EFI_HANDLE volume) { return BuildFileDevicePath(volume, filePath); });
}
