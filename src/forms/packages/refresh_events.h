// Questions that their driver refreshes by signalling an event group.
#pragma once

#include "forms/records/records.h"

// Joins the group that the REFRESH_ID in the question's scope names; EFI_UNSUPPORTED when no event is created. The
// record must be one of the tables, and outlive the event.
[[nodiscard]] EFI_STATUS CreateRefreshEvent(ControlRecord& control);
// For each of the page's controls that has a group.
[[nodiscard]] EFI_STATUS CreateRefreshEvents(const PageRecord& page);

void CloseRefreshEventsOf(EFI_HII_HANDLE handle);
void CloseRefreshEvents();
