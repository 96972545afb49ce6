// The question before saving and resetting, with the list of what has changed.
#pragma once

void OpenSaveResetDialog();
