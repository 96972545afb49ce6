// The question before saving and resetting, with the list of what has changed, and that list as it was last saved.
#pragma once

void OpenSaveResetDialog();
void OpenLastModifiedDialog();
