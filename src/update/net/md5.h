// The MD5 digest, for CHAP responses.
#pragma once

#include <array>

#include "platform/bytes.h"

using Md5Digest = std::array<uint8_t, 16>;

Md5Digest MD5_Digest(ByteView input);
