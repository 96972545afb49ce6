// The keys that work during POST: Del and F2 (setup), F8 (boot menu), Tab (text screen) and those of Key#### variables.
#pragma once

#include <optional>
#include <span>

#include "engine/post/boot_flow.h"
#include "platform/partners/key_code.h"

// Reads what was typed and records the first request in EnterSetupRequested or BootFlowValue.
EFI_STATUS PollPostHotKeys();

// Announces that boot options may have keys, and reads all Key#### variables anew.
void LoadBootOptionHotKeys();
void ClearBootOptionHotKeys();
// Reads one Key#### variable. A key whose Boot#### is gone, or has changed since the key was made, is left out.
void AddBootOptionHotKey(const CHAR16* variableName);

// The boot option whose key was pressed.
inline constinit std::optional<uint16_t> HotKeyBootOption;

// Claims a key by returning what is to run for it; else null.
using HotKeyProvider = BootFlowCallback (*)(const KeyCodeData& key);
// Makes the callback of the first provider that claims the key that of BootFlow::ProviderHotKey.
bool FindHotKeyProvider(const KeyCodeData& key);
