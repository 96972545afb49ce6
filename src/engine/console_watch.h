// Starts the POST screen as soon as the consoles that it needs exist, which is long before the boot manager is done.
#pragma once

#include "platform/efi/base.h"

// ConsoleReadyBits
inline constexpr uint32_t kGraphicsOutputSeen = 0x01;
inline constexpr uint32_t kConsoleControlSeen = 0x02;
inline constexpr uint32_t kTextInputSeen = 0x04;
inline constexpr uint32_t kTextOutputSeen = 0x08;
inline constexpr uint32_t kPointerSeen = 0x10;

inline constinit uint32_t ConsoleReadyBits = 0;

// Consoles that exist already are handled before this returns. A failure leaves no notification behind.
[[nodiscard]] EFI_STATUS RegisterConsoleNotifications();
