// The display that lies under the text console.
#pragma once

// Sets EngineGraphicsOutput (base/state.h): null unless a physical device offers graphics output.
void LocateGraphicsOutput();

// Paints the whole display black, if there is one.
void ClearGopScreen();
