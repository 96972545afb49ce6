#include "engine/post/hot_keys.h"

#include "base/keyboard.h"
#include "engine/board_calls.h"
#include "engine/hooks.h"
#include "engine/post/post_manager.h"
#include "engine/post/post_screen.h"
#include "forms/strings/hii_strings.h"
#include "lib/format.h"
#include "lib/status_codes.h"
#include "lib/timeline.h"
#include "lib/variable_names.h"
#include "lib/variables.h"
#include "platform/global.h"
#include "string_ids.h"

namespace {

constexpr KeyPattern kSetupKeys[] = {
    {.scanCode = SCAN_DELETE}, {.scanCode = SCAN_F2}, {.unicodeChar = u'.'},  // the keypad's Del, with Num Lock on
};
constexpr KeyPattern kBootMenuKey{.scanCode = SCAN_F8};

constexpr uint32_t EFI_BOOT_OPTION_SUPPORT_KEY = 0x1;

// The head of a Key#### variable. Its keys follow.
#pragma pack(push, 1)
struct EFI_KEY_OPTION {
  uint32_t Revision : 8;
  uint32_t ShiftPressed : 1;
  uint32_t ControlPressed : 1;
  uint32_t AltPressed : 1;
  uint32_t LogoPressed : 1;
  uint32_t MenuPressed : 1;
  uint32_t SysReqPressed : 1;
  uint32_t Reserved : 16;
  uint32_t InputKeyCount : 2;
  uint32_t BootOptionCrc;
  uint16_t BootOption;

  uint32_t ShiftState() const {
    return EFI_SHIFT_STATE_VALID | ShiftPressed * kEitherShift | ControlPressed * kEitherControl |
           AltPressed * kEitherAlt | LogoPressed * kEitherLogo | MenuPressed * EFI_MENU_KEY_PRESSED |
           SysReqPressed * EFI_SYS_REQ_PRESSED;
  }
};
#pragma pack(pop)
static_assert(sizeof(EFI_KEY_OPTION) == 10);

struct BootOptionHotKey {
  KeyPattern key;
  uint16_t option;
};

constinit Global<Vector<BootOptionHotKey>> gHotKeys;
constinit bool gBootMenuAnnounced = false;

// 0 when there is no such option.
uint32_t BootOptionCrc(uint16_t number) {
  CHAR16 name[std::size(u"Boot####")];
  FormatUnicode(name, u"Boot%04X", number);
  const VariableData option = ReadVariableAlloc(name, kGlobalVariableGuid);
  uint32_t crc = 0;
  if (option)
    IgnoreStatus(gBS->CalculateCrc32(option.buffer.get(), option.size, &crc),
                 "a checksum that cannot be computed stays zero, and only costs a comparison");
  return crc;
}

void AnnounceHotKeySupport() {
  constexpr CHAR16 kName[] = u"BootOptionSupport";
  const VariableData stored = ReadVariableAlloc(kName, kGlobalVariableGuid);
  const uint32_t support = ReadAt<uint32_t>(stored.Bytes(), 0).value_or(0) | EFI_BOOT_OPTION_SUPPORT_KEY;
  LogIfFailed(WriteVariable(kName, kGlobalVariableGuid, stored ? stored.attributes : kVolatileRuntimeVariable,
                            BytesOf(support)),
              u"Writing \"BootOptionSupport\"");
}

bool IsSetupKey(const KeyCodeData& key) {
  return std::any_of(std::begin(kSetupKeys), std::end(kSetupKeys),
                     [&](const KeyPattern& pattern) { return pattern.Matches(key); });
}

const BootOptionHotKey* FindBootOptionHotKey(const KeyCodeData& key) {
  for (const BootOptionHotKey& hotKey : *gHotKeys) {
    if (hotKey.key.Matches(key)) return &hotKey;
  }
  return nullptr;
}

void AnnounceBootMenu() {
  if (std::exchange(gBootMenuAnnounced, true)) return;
  if (const auto message = GetHiiString(kEngineStrings, STR_ENTERING_BOOT_MENU))
    IgnoreStatus(DisplayPostMessage(message.get()), "the screen shows what it can");
}

void LeaveLogoScreen() {
  QuietBoot = false;
  ErasePostLogo();
  HookPostLogoOff();
  RedrawPostScreen();
}

void HandlePostKey(const KeyCodeData& key) {
  if (IsSetupKey(key)) {
    if (!EnterSetupRequested) MarkTimeline("setup key");
    SetEnterSetupRequested(SetupRequest::SetupKey);
  } else if (kBootMenuKey.Matches(key)) {
    AnnounceBootMenu();
    BootFlowValue = BootFlow::BootMenu;
  } else if (const BootOptionHotKey* hotKey = FindBootOptionHotKey(key)) {
    BootFlowValue = BootFlow::HotKeyOption;
    HotKeyBootOption = hotKey->option;
  } else if (FindHotKeyProvider(key)) {
    BootFlowValue = BootFlow::ProviderHotKey;
  } else if (key.unicodeChar == CHAR_TAB && key.scanCode == SCAN_NULL && QuietBoot) {
    LeaveLogoScreen();
  }
}

}  // namespace

[[nodiscard]] EFI_STATUS PollPostHotKeys() {
  KeyCodeProtocol* keyboard = FindKeyCodeProtocol();
  if (!keyboard) return EFI_UNSUPPORTED;
  if (!gST->ConIn || HasPostRequest()) return EFI_SUCCESS;
  for (;;) {
    KeyCodeData key;
    if (const EFI_STATUS status = ReadKeyCode(*keyboard, key); EFI_ERROR(status)) return status;
    DropKeysUpToStateChange(*keyboard);
    HandlePostKey(key);
  }
}

void LoadBootOptionHotKeys() {
  ClearBootOptionHotKeys();
  AnnounceHotKeySupport();
  for (VariableNameScan scan; scan.Next();) {
    if (ParseNumberedName(scan.Name(), u"Key")) AddBootOptionHotKey(scan.Name());
  }
}

void ClearBootOptionHotKeys() { gHotKeys->Clear(); }

void AddBootOptionHotKey(const CHAR16* variableName) {
  const VariableData variable = ReadVariableAlloc(variableName, kGlobalVariableGuid);
  ByteReader in(variable.Bytes());
  const auto option = in.Read<EFI_KEY_OPTION>();
  KeyPattern pattern{.shiftState = option.ShiftState()};
  for (uint32_t index = 0; index < option.InputKeyCount; ++index) {
    const auto key = in.Read<EFI_INPUT_KEY>();
    pattern.scanCode |= key.ScanCode;
    pattern.unicodeChar |= key.UnicodeChar;
  }
  if (in.Failed() || option.BootOptionCrc == 0 || option.BootOptionCrc != BootOptionCrc(option.BootOption)) return;
  LogIfOutOfMemory(gHotKeys->Append({pattern, option.BootOption}), u"Keeping a boot option's hot key");
}

bool FindHotKeyProvider(const KeyCodeData& key) {
  for (const HotKeyProvider provider : HotKeyProviders) {
    if (const BootFlowCallback callback = provider(key)) {
      FindBootFlowRecord(BootFlow::ProviderHotKey)->callback = callback;
      return true;
    }
  }
  return false;
}
