// What the buttons of the confirm dialog do.
#pragma once

#include "screens/dialogs/confirm_dialog.h"

void RunConfirmedAction(CONFIRM_ACTION action);
void RunCancelledAction(CONFIRM_ACTION action);

// SaveAllVariables for the screens. When it is false the user has been told why, and setup must stay open.
[[nodiscard]] bool SaveOrReportFailure();

// Marks the texts of advanced mode, simple mode, the fan page and the favourites page.
void RefreshModePageTexts();
// Evaluates the conditions of the current page's rows, for the next showing.
void RefreshShownConditions();
