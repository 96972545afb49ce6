// Where the board's settings sit in "Setup". The board's forms declare them, and the build names each question's byte
// in board_forms.h, from the same forms that it compiles into the driver's setup data: so that header is the one place
// that says where they are, and the driver, the board's stand-ins and the tests all read it.
#pragma once

#include "board_forms.h"

namespace setup_bytes = vboard::forms::Setup;

inline constexpr size_t kSetupSize = sizeof(setup_bytes::kDefaults);
