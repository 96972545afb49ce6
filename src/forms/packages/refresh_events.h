// Questions that their driver refreshes by signalling an event group.
#pragma once

#include "forms/records/records.h"

// Joins the group that the REFRESH_ID in the question's scope names; EFI_UNSUPPORTED when no event is created. The
// record must be one of the tables, and outlive the event.
EFI_STATUS CreateRefreshEvent(ControlRecord& control);

void CloseRefreshEventsOf(EFI_HII_HANDLE handle);
void CloseRefreshEvents();
