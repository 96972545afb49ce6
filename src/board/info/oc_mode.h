// The board's tuning presets.
#pragma once

// Takes the present tuning values as those of the preset, so that a later change counts as the user's own.
void CacheOcmrState();
