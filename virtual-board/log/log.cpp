#include "virtual-board/log/log.h"

#include <algorithm>

namespace vboard {

void LogVa(const CHAR16* format, FormatArguments arguments) {
  constexpr size_t kLongestLine = 320;
  CHAR16 wide[kLongestLine];
  const INTN length = FormatUnicodeVa(wide, std::size(wide), format, arguments);
  if (!gLogSink || length < 0) return;
  char line[kLongestLine];
  *std::transform(wide, wide + length, line, [](CHAR16 c) { return c <= '~' ? static_cast<char>(c) : '?'; }) = '\n';
  gLogSink({line, static_cast<size_t>(length) + 1});
}

}  // namespace vboard
