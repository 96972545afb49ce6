// The settings in the board's variable "Setup" that are about setup itself. Both are false without the variable.
#pragma once

bool StartsInSimpleMode();
// Whether pages slide in.
bool IsSetupByte439Clear();
