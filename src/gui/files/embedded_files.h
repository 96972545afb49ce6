#pragma once

#include <optional>
#include <string_view>

#include "platform/bytes.h"

// The file of exactly this name among those built into the driver.
std::optional<ByteView> FindEmbeddedFile(std::string_view name);
