// The question, at the start of the update utility, whether to update from a storage device or over the internet.
#pragma once

// Shows it over the page, and returns at once.
void ShowUpdateMethodDialog();
// Forgets the button that was pressed first.
void ClearUpdateMethodChoice();
