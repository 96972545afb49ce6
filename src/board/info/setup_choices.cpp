#include "board/info/setup_choices.h"

#include <optional>

#include "board/info/setup_bytes.h"
#include "forms/variables/variable_cache.h"

namespace {

std::optional<bool> SetupFlag(size_t offset) {
  const ByteView setup = VariableCache->Bytes(VARIDX_SETUP);
  return offset < setup.size() ? std::optional(setup[offset] != 0) : std::nullopt;
}

}  // namespace

bool StartsInSimpleMode() { return SetupFlag(setup_bytes::startInSimpleMode) == true; }

bool IsSetupByte439Clear() { return SetupFlag(setup_bytes::noPageSlides) == false; }
