// Running code that does not return: it resets the machine, starts an operating system or waits for ever.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/efi/system.h"

namespace host {

// Gives the kind of reset that ended `code`, or nothing if it returned. A reset anywhere else fails the test.
std::optional<EFI_RESET_TYPE> RunUntilReset(const std::function<void()>& code);

// Says whether `code` was ended by Stop().
bool RunUntilStopped(const std::function<void()>& code);
[[noreturn]] void Stop();

// Whether code was ended in one of these ways, which run no destructors.
bool WasCutShort();

// Ends the process with a message; the sanitizer adds the call stack.
[[noreturn]] void Fail(std::string_view reason);

}  // namespace host
