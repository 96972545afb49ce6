// What the board's setup data holds beyond its forms.
#pragma once

#include "tools/setup_data/content.h"

namespace setup_data {

// The root page and the fixed and special variables: all that the program needs to start.
Content BoardContent();

// Marks the board's precompiled pages and protects their controls. Throws when the forms break a rule of the screens.
void ApplyBoardRules(Content& content);

}  // namespace setup_data
