#include "screens/events/function_keys.h"

#include "screens/dialogs/exit_actions.h"
#include "screens/events/screen_keys.h"
#include "screens/front/boot_menu_popup.h"

namespace {

constexpr HOT_KEY_ENTRY kHotKeys[] = {
    {{SCAN_F3}, OnFavoritesKey}, {{SCAN_F7}, OnModeToggleKey},     {{SCAN_F8}, OnBootMenuKey},
    {{SCAN_F9}, OnSearchKey},    {{SCAN_F12}, OnScreenshotKey},    {{SCAN_F6}, OnFanControlKey},
    {{SCAN_F10}, OnSaveKey},     {{SCAN_F2}, OnPreviousValuesKey}, {{SCAN_F5}, OnDefaultsKey},
    {{SCAN_F1}, OnHelpKey},      {{SCAN_ESC}, OnEscapeKey},        {{SCAN_F11}, [] {}},
};

}  // namespace

constinit const std::span<const HOT_KEY_ENTRY> HotKeyTable = kHotKeys;

bool HandleFunctionKey(KeyCodeData key) {
  for (const HOT_KEY_ENTRY& entry : HotKeyTable) {
    if (entry.key.Matches(key)) entry.handler();
  }
  return false;
}
