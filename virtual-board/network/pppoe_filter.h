// Carries the firmware's own IPv4 stack over a PPPoE session that another driver opened on the same card.
#pragma once

#include "platform/efi/network.h"

namespace vboard {

// Every network card that appears from now on is filtered: before the Managed Network driver takes it, so that the
// whole stack sees packets no larger than a session carries.
[[nodiscard]] EFI_STATUS InstallPppoeFilter();

// Puts the filter under one card now. A card is filtered once.
void FilterNetworkCard(EFI_SIMPLE_NETWORK_PROTOCOL& card);

}  // namespace vboard
