// A shell, unlike an operating system's loader, wants a clean text console. Whether a boot option starts one is only
// known when it installs its protocol.
#pragma once

// Replaces an earlier watch. The watch ends by itself when a shell has started.
void StartShellWatch();
void StopShellWatch();
