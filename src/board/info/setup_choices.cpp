#include "board/info/setup_choices.h"

#include <optional>

#include "forms/variables/variable_cache.h"

namespace {

constexpr size_t kStartInSimpleModeOffset = 437;
constexpr size_t kNoPageSlidesOffset = 439;

std::optional<bool> SetupFlag(size_t offset) {
  const ByteView setup = VariableCache->Bytes(VARIDX_SETUP);
  return offset < setup.size() ? std::optional(setup[offset] != 0) : std::nullopt;
}

}  // namespace

bool StartsInSimpleMode() { return SetupFlag(kStartInSimpleModeOffset) == true; }

bool IsSetupByte439Clear() { return SetupFlag(kNoPageSlidesOffset) == false; }
