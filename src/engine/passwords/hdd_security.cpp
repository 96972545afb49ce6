#include "engine/passwords/hdd_security.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/signal_guids.h"
#include "engine/hooks.h"
#include "engine/logo/logo.h"
#include "engine/passwords/prompt_box.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/strings/hii_strings.h"
#include "forms/strings/string_width.h"
#include "forms/variables/board_item_control.h"
#include "forms/variables/variable_cache.h"
#include "lib/format.h"
#include "lib/services.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "platform/efi/console.h"
#include "platform/efi/device_path.h"
#include "platform/efi/disk_info.h"
#include "platform/efi/status_code.h"
#include "platform/protocol.h"
#include "string_ids.h"
#include "textui/boxes/boxes.h"
#include "textui/text_screen.h"

namespace {

constexpr EFI_GUID kPassDoneGuid = "6DE538E4-E391-4881-806C-C8F966FBEE35"_guid;
constexpr EFI_GUID kHandleServedGuid = "1FD29BE6-70D0-42A4-A6E7-E5D10E6AC376"_guid;
constexpr EFI_STATUS_CODE_VALUE kDriveLeftLocked = 0x03051004;
constexpr uint32_t kStoreAttributes = EFI_VARIABLE_BOOTSERVICE_ACCESS;
constexpr UINTN kUserAttempts = 3, kAllAttempts = 5;
constexpr size_t kMaxChars = HddSecurityProtocol::kPasswordSize - 1;
// The narrowest line of a prompt box, in columns.
constexpr UINTN kPromptLineWidth = 32;
constexpr uint16_t kUserQuestionOffset = offsetof(HddSecurityConfig, userPassword);

using AsciiPassword = std::array<uint8_t, HddSecurityProtocol::kPasswordSize>;

struct HddSecurityDevice {
  HddSecurityProtocol* protocol;
  EFI_HII_HANDLE strings;
  EFI_STRING_ID modelName;
  EFI_STRING_ID promptName;
  uint8_t locked;
  uint8_t masterUnlocked;
  uint8_t prompted;
  AsciiPassword lastPassword;
  EFI_HANDLE handle;
};
static_assert(sizeof(HddSecurityDevice) == 64);

// What the drive driver is handed; `HddDeviceList` holds `HddDeviceCount` records.
constinit uint16_t HddDeviceCount = 0;
constinit HddSecurityDevice* HddDeviceList = nullptr;
constinit EFI_HANDLE* ListedHandles = nullptr;
constinit UINTN ListedHandleCount = 0;
constinit UINTN CurrentHddIndex = 0;
constinit bool HddSecurityFrozen = false;
constinit bool FirstNotification = true;
constinit EFI_HANDLE PassDoneHandle = nullptr;
constinit void* Registration = nullptr;

// Wiped before it goes back to the pool.
void WipeAndFree(void* block, size_t size) {
  if (!block) return;
  WipeBytes(block, size);
  IgnoreStatus(gBS->FreePool(block),
               "the pool takes back only its own blocks; there is nothing to do about one it refuses");
}

void FreeDeviceList() {
  WipeAndFree(HddDeviceList, sizeof(HddSecurityDevice) * HddDeviceCount);
  HddDeviceList = nullptr;
  HddDeviceCount = 0;
}

// The low bytes of at most 32 characters, the letters in capitals; the rest is zero.
AsciiPassword ToDrivePassword(CHAR16* password) {
  AsciiPassword ascii{};
  if (!password) return ascii;
  const size_t length = std::min(StrLength(password), kMaxChars);
  UpperCaseAscii(password, length);
  for (size_t i = 0; i < length; ++i) ascii[i] = static_cast<uint8_t>(password[i]);
  return ascii;
}

struct WipedPassword {
  AsciiPassword bytes;
  ~WipedPassword() { WipeBytes(bytes.data(), bytes.size()); }
};

bool ReadStatus(const HddSecurityDevice& device, uint16_t& status) {
  status = 0;
  return !EFI_ERROR(device.protocol->ReturnSecurityStatus(device.protocol, &status));
}

bool HasPciNode(EFI_HANDLE handle) {
  const auto* node = HandleProtocol<EFI_DEVICE_PATH_PROTOCOL>(handle);
  for (; node && !node->IsMalformed() && !node->IsEnd(); node = node->Next())
    if (node->Is(HARDWARE_DEVICE_PATH, HW_PCI_DP)) return true;
  return false;
}

// The 40 characters of the drive's model number, without the blanks that pad it.
bool GetHddModelName(EFI_HANDLE drive, PoolPtr<CHAR16>& name) {
  auto* info = HandleProtocol<EFI_DISK_INFO_PROTOCOL>(drive);
  if (!info) return false;
  PoolPtr<AtaIdentifyData> identity{static_cast<AtaIdentifyData*>(PoolAllocateZero(sizeof(AtaIdentifyData)))};
  uint32_t size = sizeof(AtaIdentifyData);
  if (!identity || EFI_ERROR(info->Identify(info, identity.get(), &size))) return false;
  name = AsciiToUnicodeDuplicate(identity->Model().data());
  return name != nullptr;
}

EFI_STRING_ID AddHddString(const CHAR16* text) {
  const EFI_STRING_ID id = AddStringAllLanguages(kEngineStrings, text);
  return id == kNoString ? 0 : id;
}

// The port that the drive reported itself, if any.
std::optional<uint32_t> ReportedPort(EFI_HANDLE handle) {
  auto* info = HandleProtocol<EFI_DISK_INFO_PROTOCOL>(handle);
  uint32_t port = 0, second = 0;
  if (!info || EFI_ERROR(info->WhichIde(info, &port, &second))) return std::nullopt;
  return port;
}

void NameDevice(HddSecurityDevice& device, uint32_t busKind, std::optional<uint32_t> port, uint16_t before) {
  PoolPtr<CHAR16> model;
  if (!GetHddModelName(device.handle, model)) return;
  device.modelName = AddHddString(model.get());
  constexpr size_t kTitleLimit = 60;
  std::array<CHAR16, kTitleLimit + 1> title{};
  if (busKind == HddSecurityProtocol::kBusOther) {
    StrCopy(title, model.get());
  } else if (port) {
    FormatUnicode(title, u"%s%d:%s", u"P", *port, model.get());
  } else {
    const PoolPtr<CHAR16> prefix = GetHiiString(kEngineStrings, STR_HDD_TITLE);
    FormatUnicode(title, u"%s%d:%s", prefix ? prefix.get() : u"", before, model.get());
  }
  device.promptName = AddHddString(title.data());
}

// A new drive is listed when it can be reached, sits on PCI and tells its security state.
bool ListNewDrive(EFI_HANDLE handle, HddSecurityDevice& device, uint16_t before) {
  void* interface = nullptr;
  if (EFI_ERROR(gBS->OpenProtocol(handle, &HddSecurityProtocol::kGuid, &interface, gImageHandle, nullptr,
                                  EFI_OPEN_PROTOCOL_GET_PROTOCOL)))
    return false;
  auto* protocol = static_cast<HddSecurityProtocol*>(interface);
  protocol->deviceCount = &HddDeviceCount;
  protocol->deviceList = &HddDeviceList;
  std::optional<uint32_t> port;
  if (protocol->busKind == HddSecurityProtocol::kBusAhci) {
    port = ReportedPort(handle);
    if (!port) return false;
  }
  if (!HasPciNode(handle)) return false;
  device = {.protocol = protocol, .strings = kEngineStrings, .handle = handle};
  uint16_t status = 0;
  if (!ReadStatus(device, status)) return false;
  device.locked = (status & HddSecurityProtocol::kLocked) != 0;
  NameDevice(device, protocol->busKind, port, before);
  return true;
}

bool SameDrivesAsBefore(const HandleList& handles) {
  if (!HddDeviceList || handles.size() != HddDeviceCount) return false;
  return std::all_of(ListedHandles, ListedHandles + ListedHandleCount,
                     [&](EFI_HANDLE old) { return std::find(handles.begin(), handles.end(), old) != handles.end(); });
}

const HddSecurityDevice* FindListed(EFI_HANDLE handle) {
  for (uint16_t i = 0; i < HddDeviceCount; ++i)
    if (HddDeviceList[i].handle == handle) return &HddDeviceList[i];
  return nullptr;
}

uint16_t BuildHddDeviceList() {
  const HandleList handles = HandlesWith<HddSecurityProtocol>();
  if (SameDrivesAsBefore(handles)) return HddDeviceCount;
  auto* list = static_cast<HddSecurityDevice*>(PoolAllocateZero(sizeof(HddSecurityDevice) * (handles.size() + 1)));
  if (!list) return HddDeviceCount;
  uint16_t count = 0;
  for (EFI_HANDLE handle : handles) {
    if (const HddSecurityDevice* old = FindListed(handle)) {
      list[count++] = *old;
    } else if (ListNewDrive(handle, list[count], count)) {
      ++count;
    } else {
      list[count] = {};
    }
  }
  FreeDeviceList();
  if (ListedHandles)
    IgnoreStatus(gBS->FreePool(ListedHandles),
                 "the pool takes back only its own blocks; there is nothing to do about one it refuses");
  ListedHandles = static_cast<EFI_HANDLE*>(PoolAllocateZero(sizeof(EFI_HANDLE) * std::max<size_t>(handles.size(), 1)));
  ListedHandleCount = ListedHandles ? handles.size() : 0;
  if (ListedHandles) std::copy(handles.begin(), handles.end(), ListedHandles);
  if (count == 0) {
    WipeAndFree(list, sizeof(HddSecurityDevice) * (handles.size() + 1));
  } else {
    HddDeviceList = list;
    HddDeviceCount = count;
  }
  return count;
}

HddSecurityDevice* GetHddDevice(UINTN index) {
  if (!HddDeviceList || HddDeviceCount == 0) BuildHddDeviceList();
  return index < HddDeviceCount ? &HddDeviceList[index] : nullptr;
}

[[nodiscard]] EFI_STATUS UnlockHddPassword(CHAR16* password, HddSecurityDevice& device, bool user) {
  WipedPassword ascii{ToDrivePassword(password)};
  const uint32_t control = user ? HddSecurityProtocol::kUser : HddSecurityProtocol::kMaster;
  if (EFI_ERROR(device.protocol->UnlockPassword(device.protocol, control, ascii.bytes.data())))
    return EFI_ACCESS_DENIED;
  device.lastPassword = ascii.bytes;
  device.locked = 0;
  if (!user) device.masterUnlocked = 1;
  return EFI_SUCCESS;
}

bool SetHddPassword(UINTN index, CHAR16* password, bool user) {
  WipedPassword ascii{ToDrivePassword(password)};
  HddSecurityDevice* device = GetHddDevice(index);
  if (!device) {
    const PoolPtr<CHAR16> text = GetHiiString(kEngineStrings, STR_HDD_PASSWORD_UNSUPPORTED);
    IgnoreStatus(ShowMessageBox(u"", text.get(), kBoxOk, nullptr),
                 "a message that cannot be shown leaves nothing to decide");
    return false;
  }
  uint16_t status = 0;
  if (!ReadStatus(*device, status) || (status & HddSecurityProtocol::kLocked)) return false;
  HddSecurityProtocol& drive = *device->protocol;
  const uint32_t control = user ? HddSecurityProtocol::kUser : HddSecurityProtocol::kMaster;
  if (ascii.bytes[0] != 0) return !EFI_ERROR(drive.SetPassword(&drive, control, ascii.bytes.data(), 0));
  if (EFI_ERROR(drive.DisablePassword(&drive, control, device->lastPassword.data()))) return false;
  // The drive has no password any more, so the one that unlocked it is of no further use.
  WipeBytes(device->lastPassword.data(), device->lastPassword.size());
  return true;
}

bool AttemptsExhausted(const HddSecurityDevice& device) {
  uint16_t status = 0;
  return ReadStatus(device, status) && (status & HddSecurityProtocol::kAttemptsExhausted);
}

void TellToPowerCycle() {
  const PromptPosition at =
      DrawTitledBox(kNoString, GetStringWidthInColumns(kEngineStrings, STR_POWER_CYCLE_TO_UNLOCK));
  ShowPromptLine(GetStringWidthInColumns(kEngineStrings, STR_POWER_CYCLE_TO_UNLOCK), STR_POWER_CYCLE_TO_UNLOCK, at,
                 true);
}

struct TypedDrivePassword : std::array<CHAR16, HddSecurityProtocol::kPasswordSize> {
  ~TypedDrivePassword() { WipeBytes(data(), size() * sizeof(CHAR16)); }
};

// Where a run of prompts stands: the last unlock's result, and how many tries it has taken.
struct PromptRun {
  EFI_STATUS result = EFI_NOT_READY;
  UINTN attempts = 0;
  bool exhausted = false;
  bool escaped = false;
};

// The user's tries. Esc leaves them for the master password.
void PromptUserPassword(HddSecurityDevice& device, const PromptPosition& at, UINTN boxWidth, TypedDrivePassword& typed,
                        PromptRun& run) {
  const UINTN userWidth =
      std::max<UINTN>(kPromptLineWidth, GetStringWidthInColumns(kEngineStrings, STR_ENTER_USER_PASSWORD));
  for (; run.attempts < kUserAttempts; ++run.attempts) {
    if (AttemptsExhausted(device)) {
      run.exhausted = true;
      return;
    }
    ShowPromptLine(userWidth, STR_ENTER_USER_PASSWORD, {at.column, at.row - 1}, false);
    ShowPromptLine(boxWidth, STR_ESC_FOR_MASTER_PASSWORD, {at.column, at.row + 1}, false);
    const EFI_STATUS read = ReadMaskedLine(typed.data(), kMaxChars, at);
    if (EFI_ERROR(read)) {
      run.escaped = read == EFI_ABORTED;
      return;
    }
    run.result = UnlockHddPassword(typed.data(), device, true);
    if (!EFI_ERROR(run.result)) return;
    if (run.attempts + 1 < kUserAttempts) ShowPromptLine(kPromptLineWidth, STR_INVALID_PASSWORD, at, true);
  }
}

// Once the user's tries have failed: the master password's, in a box of its own, where the drive allows one and
// tries are left.
void PromptMasterPassword(EFI_STRING_ID title, HddSecurityDevice& device, PromptPosition& at, TypedDrivePassword& typed,
                          PromptRun& run) {
  if (!run.escaped) ShowPromptLine(kPromptLineWidth, STR_INVALID_PASSWORD, at, true);
  uint32_t flags = 0;
  const bool master = !EFI_ERROR(device.protocol->ReturnPasswordFlags(device.protocol, &flags)) &&
                      (flags & HddSecurityProtocol::kMasterAllowed);
  if (!master || run.attempts >= kAllAttempts) return;
  const UINTN masterWidth =
      std::max<UINTN>(kPromptLineWidth, GetStringWidthInColumns(kEngineStrings, STR_ENTER_MASTER_PASSWORD));
  ClearTextScreen();  // the user box may be the wider one
  at = DrawTitledBox(title, masterWidth);
  for (; run.attempts < kAllAttempts; ++run.attempts) {
    if (AttemptsExhausted(device)) {
      run.exhausted = true;
      return;
    }
    ShowPromptLine(masterWidth, STR_ENTER_MASTER_PASSWORD, {at.column, at.row - 1}, false);
    if (EFI_ERROR(ReadMaskedLine(typed.data(), kMaxChars, at))) return;
    run.result = UnlockHddPassword(typed.data(), device, false);
    if (!EFI_ERROR(run.result)) return;
    if (run.attempts + 1 < kAllAttempts) ShowPromptLine(kPromptLineWidth, STR_INVALID_PASSWORD, at, true);
  }
}

void PromptHddPassword(EFI_STRING_ID title, HddSecurityDevice& device) {
  HookPollPostKeys();
  if (gST->ConIn) IgnoreStatus(gST->ConIn->Reset(gST->ConIn, false), "at worst a key pressed before stays to be read");
  const UINTN boxWidth = GetStringWidthInColumns(kEngineStrings, STR_ESC_FOR_MASTER_PASSWORD);
  IgnoreStatus(SignalProtocolEvent(kDrivePromptStartSignal),
               "a notice to whoever listens: nothing here waits for them");
  PromptPosition at = DrawTitledBox(title, boxWidth);
  TypedDrivePassword typed{};
  PromptRun run;
  PromptUserPassword(device, at, boxWidth, typed, run);
  if (!run.exhausted && EFI_ERROR(run.result)) PromptMasterPassword(title, device, at, typed, run);
  WipeBytes(typed.data(), typed.size() * sizeof(CHAR16));
  if (run.exhausted) {
    TellToPowerCycle();
  } else if (EFI_ERROR(run.result)) {
    ShowPromptLine(kPromptLineWidth, STR_HDD_LOCKED, at, true);
    IgnoreStatus(ReportStatusCodeValue(EFI_ERROR_CODE | EFI_ERROR_MAJOR, kDriveLeftLocked),
                 "a progress or error code is a notice: nothing waits for it");
  }
  IgnoreStatus(SignalProtocolEvent(kDrivePromptEndSignal), "a notice to whoever listens: nothing here waits for them");
  if (gST->ConOut) {
    IgnoreStatus(gST->ConOut->EnableCursor(gST->ConOut, false), "the console shows what it can");
    IgnoreStatus(gST->ConOut->SetAttribute(gST->ConOut, EFI_WHITE | EFI_BACKGROUND_BLACK),
                 "the console shows what it can");
    IgnoreStatus(gST->ConOut->ClearScreen(gST->ConOut), "the console shows what it can");
  }
}

void StoreDriveCount(uint16_t count) {
  HddSecurityConfig config{};
  config.driveCount = count;
  LogIfFailed(
      gRT->SetVariable(kHddSecurityConfigName, &kHddSecurityConfigGuid, kStoreAttributes, sizeof(config), &config),
      u"Writing the drive count to \"IDESecDev\"");
}

// The prompts draw over the logo screen and clear it; it comes back afterwards.
void UnlockHddsAtPost() {
  SavedGopScreen screen = SaveGopScreen();
  const uint16_t count = BuildHddDeviceList();
  for (uint16_t i = 0; i < count && !HddSecurityFrozen; ++i) {
    HddSecurityDevice& device = HddDeviceList[i];
    if (!device.locked || device.prompted) continue;
    device.prompted = 1;
    PromptHddPassword(device.promptName, device);
  }
  StoreDriveCount(count);
  RestoreGopScreen(std::move(screen));
}

bool AnyDriveWaiting() {
  for (uint16_t i = 0; i < HddDeviceCount; ++i)
    if (HddDeviceList[i].locked && !HddDeviceList[i].prompted) return true;
  return false;
}

void EFIAPI HddSecurityNotify(EFI_EVENT, void* context) {
  if (!context) return;
  UINTN size = 0;
  if (gRT->GetVariable(kHddSecurityConfigName, &kHddSecurityConfigGuid, nullptr, &size, nullptr) == EFI_NOT_FOUND)
    StoreDriveCount(0);
  UINTN count = 0;
  PoolPtr<EFI_HANDLE[]> served;
  const bool first = FirstNotification;
  FirstNotification = false;
  const EFI_STATUS found =
      gBS->LocateHandleBuffer(first ? ByProtocol : ByRegisterNotify, &kHddUnlockReadyGuid,
                              first ? nullptr : *static_cast<void**>(context), &count, Out(served));
  if (EFI_ERROR(found)) return;
  const uint16_t drives = BuildHddDeviceList();
  if (AnyDriveWaiting()) {
    UnlockHddsAtPost();
  } else {
    StoreDriveCount(drives);
  }
  for (uint16_t i = 0; i < HddDeviceCount; ++i)
    LogIfFailed(gBS->ConnectController(HddDeviceList[i].handle, nullptr, nullptr, true), u"ConnectController");
  for (UINTN i = 0; i < count; ++i) {
    EFI_HANDLE handle = served[i];
    LogIfFailed(gBS->InstallProtocolInterface(&handle, &kHandleServedGuid, EFI_NATIVE_INTERFACE, nullptr),
                u"Installing kHandleServedGuid");
  }
  if (!PassDoneHandle) {
    LogIfFailed(gBS->InstallProtocolInterface(&PassDoneHandle, &kPassDoneGuid, EFI_NATIVE_INTERFACE, nullptr),
                u"Installing kPassDoneGuid");
  } else {
    LogIfFailed(gBS->ReinstallProtocolInterface(PassDoneHandle, &kPassDoneGuid, nullptr, nullptr),
                u"Reinstalling kPassDoneGuid");
  }
}

void FillFromDrive(HddSecurityConfig& config, const HddSecurityDevice& device) {
  const auto bit = [&](uint16_t mask) {
    uint16_t status = 0;
    ReadStatus(device, status);
    return static_cast<uint16_t>((status & mask) != 0);
  };
  config.supported = bit(HddSecurityProtocol::kSupported);
  config.enabled = bit(HddSecurityProtocol::kEnabled);
  config.locked = bit(HddSecurityProtocol::kLocked);
  config.frozen = bit(HddSecurityProtocol::kFrozen);
  uint32_t flags = 0;
  if (EFI_ERROR(device.protocol->ReturnPasswordFlags(device.protocol, &flags))) return;
  config.userPasswordSet = (flags & HddSecurityProtocol::kUserPasswordSet) != 0;
  config.masterPasswordSet = (flags & HddSecurityProtocol::kMasterAllowed) != 0;
  config.showMasterPassword = device.locked || device.masterUnlocked || !config.userPasswordSet;
  const std::optional<BoardItemControl> board = ReadBoardItemControl();
  if (board && board->boardMasterPassword == 1) config.boardMasterPasswordSet = config.masterPasswordSet != 0;
}

}  // namespace

void FillHddSecurityConfig(HddSecurityConfig& config, UINTN driveIndex) {
  CurrentHddIndex = driveIndex;
  if (const HddSecurityDevice* device = GetHddDevice(driveIndex)) FillFromDrive(config, *device);
}

uint16_t RefreshHddSecDevVariable(uint32_t driveIndex) {
  HddSecurityConfig config{};
  UINTN size = sizeof(config);
  uint32_t attributes = 0;
  if (EFI_ERROR(gRT->GetVariable(kHddSecurityConfigName, &kHddSecurityConfigGuid, &attributes, &size, &config)))
    return 0;
  FillHddSecurityConfig(config, driveIndex);
  LogIfFailed(gRT->SetVariable(kHddSecurityConfigName, &kHddSecurityConfigGuid, kStoreAttributes, size, &config),
              u"Writing the drive's password state to \"IDESecDev\"");
  WipeBytes(&config, sizeof(config));
  const HddSecurityDevice* device = GetHddDevice(driveIndex);
  return device ? device->promptName : 0;
}

void RefreshHddSecurityConfig() {
  HddSecurityConfig config{};
  if (EFI_ERROR(GetVariableValue(VARIDX_HDD_SECURITY, 0, sizeof(config), &config))) return;
  FillHddSecurityConfig(config, CurrentHddIndex);
  LogIfFailed(SetVariableValue(VARIDX_HDD_SECURITY, 0, sizeof(config), &config), u"SetVariableValue");
  WipeBytes(&config, sizeof(config));
}

[[nodiscard]] EFI_STATUS HddPasswordControlCheck(const EFI_IFR_OP_HEADER* question, const CHAR16* password,
                                                 bool verify) {
  HddSecurityDevice* device = GetHddDevice(CurrentHddIndex);
  HddSecurityConfig config{};
  if (!device || EFI_ERROR(GetVariableValue(VARIDX_HDD_SECURITY, 0, sizeof(config), &config))) return EFI_NOT_FOUND;
  const bool enabled = config.enabled != 0, masterSet = config.masterPasswordSet != 0;
  WipeBytes(&config, sizeof(config));
  if (!enabled) return EFI_UNSUPPORTED;
  const bool user = GetQuestionHeader(question).VarStoreInfo == kUserQuestionOffset;
  if (!user && !masterSet) return EFI_UNSUPPORTED;
  if (!verify) return EFI_SUCCESS;
  TypedDrivePassword copy{};
  if (password) StrCopy(copy, password);
  return EFI_ERROR(UnlockHddPassword(copy.data(), *device, user)) ? EFI_UNSUPPORTED : EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS HddPasswordControlSet(const ControlRecord& question, const CHAR16* password) {
  if (question.variableIndex != VARIDX_HDD_SECURITY) return EFI_UNSUPPORTED;
  TypedDrivePassword copy{};
  if (password) StrCopy(copy, password);
  const bool user = GetQuestionOffset(question) == kUserQuestionOffset;
  // A refusal is reported as one, so that the caller never keeps the password in the cache instead.
  return SetHddPassword(CurrentHddIndex, copy.data(), user) ? EFI_SUCCESS : EFI_DEVICE_ERROR;
}

bool WatchHddSecurityProtocol() {
  EFI_EVENT event = nullptr;
  if (EFI_ERROR(gBS->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, HddSecurityNotify, &Registration, &event)))
    return false;
  LogIfFailed(gBS->RegisterProtocolNotify(&kHddUnlockReadyGuid, event, &Registration), u"RegisterProtocolNotify");
  FirstNotification = true;
  IgnoreStatus(gBS->SignalEvent(event), "a notice to whoever listens: nothing here waits for them");
  return false;
}

void EFIAPI FreezeHddSecurity() {
  if (HddSecurityFrozen) return;
  for (EFI_HANDLE handle : HandlesWith<HddSecurityProtocol>()) {
    void* interface = nullptr;
    if (EFI_ERROR(gBS->OpenProtocol(handle, &HddSecurityProtocol::kGuid, &interface, gImageHandle, nullptr,
                                    EFI_OPEN_PROTOCOL_GET_PROTOCOL)))
      continue;
    auto* drive = static_cast<HddSecurityProtocol*>(interface);
    if (!EFI_ERROR(drive->FreezeLock(drive))) HddSecurityFrozen = true;
  }
}
