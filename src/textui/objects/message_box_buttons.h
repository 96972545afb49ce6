// The bottom of a message box: its buttons, or its progress bar.
#pragma once

#include "textui/objects/message_box.h"

size_t MessageBoxButtonCount(const MessageBox& box);
// Whether the box is wide enough to keep them whole, apart and inside its frame.
bool MessageBoxButtonsFit(const MessageBox& box);
void MessageBoxDrawButtons(const MessageBox& box);
