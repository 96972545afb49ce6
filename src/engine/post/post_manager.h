// The engine's side of the post-manager protocol.
#pragma once

#include "platform/partners/display_override.h"
#include "platform/partners/post_manager.h"

// The tables that start-up installs.
extern PostManagerProtocol PostManager;
extern ScreenChangeNotifyProtocol ScreenChangeNotify;

// Null unless BindDisplayOverride has found the protocol.
extern DisplayOverrideProtocol* DisplayOverride;
[[nodiscard]] EFI_STATUS BindDisplayOverride();

[[nodiscard]] EFI_STATUS EFIAPI DisplayPostMessage(const CHAR16* text);
[[nodiscard]] EFI_STATUS EFIAPI DisplayTextImage(const CHAR16* text, INTN x, INTN y, Placement placement,
                                                 EFI_GRAPHICS_OUTPUT_BLT_PIXEL foreground,
                                                 EFI_GRAPHICS_OUTPUT_BLT_PIXEL background);
[[nodiscard]] EFI_STATUS EFIAPI SetProgressBarPosition();
[[nodiscard]] EFI_STATUS EFIAPI DisplayMsgBoxEx(const CHAR16* title, const CHAR16* message, const CHAR16* legend,
                                                uint32_t colour, uint8_t type, const EFI_STRING_ID* buttons,
                                                uint16_t buttonCount, const BoxHotKey* keys, uint16_t keyCount,
                                                uint8_t* result, BoxHotKey* pressedKey);
