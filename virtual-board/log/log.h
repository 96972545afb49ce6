// The board's log: what it does, and what it sees the setup driver do. Tests wait for its lines.
#pragma once

#include <string_view>

#include "lib/format.h"

namespace vboard {

// Where the log goes: QEMU's debug port, or a host test's string. Without one, nothing is logged.
inline void (*gLogSink)(std::string_view text);

void LogVa(const CHAR16* format, FormatArguments arguments);

// One line. Safe at any task priority.
template <class... Arguments>
void Log(const CHAR16* format, const Arguments&... arguments) {
  LogVa(format, PackFormatArguments(arguments...));
}

// "signal NAME GUID", whenever the engine announces something.
void StartSignalListener();
// "status code progress 0x03050007", "status code error ...", and debug text as it is.
void StartStatusCodeListener();

}  // namespace vboard
