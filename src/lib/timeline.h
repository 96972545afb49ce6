// The timeline: the steps of power-on and of setup entry, marked in the debug log when the board asks for it.
#pragma once

// At the driver's entry: looks for the board's timeline once, and marks "entry".
void StartTimeline();

// Nothing when the board does not time the driver.
void MarkTimeline(const char* step);
