// The boot menu inside setup: the entries of the boot order, one of which is booted at once.
#pragma once

void ShowBootMenuPopup();

// F8. It works in simple mode only, and only when the board allows it.
void OnBootMenuKey();
