// The two pages behind the front page: the boot order, to be rearranged, and the boot entries, to be booted.
#pragma once

#include "screens/core/item_tree.h"

void BuildBootPage();
// Prepares the engine's boot menu, and so passes the password gate.
void BuildBootMenuListPage();

// Null while they are not built.
ITEM_NODE* BootPageRoot();
ITEM_NODE* BootOptionMenuRoot();

// With the options as they are now.
void OpenBootPage();
void OpenBootOptionMenu();

// The whole BootOrder as the user has rearranged it; empty while nothing waits to be written.
inline constinit Global<Vector<uint16_t>> gPendingBootOrder;

// Gives the places in `order` that hold one of the `shown` numbers to those numbers, in their sequence.
void RearrangeBootOrder(std::span<uint16_t> order, std::span<const uint16_t> shown);
