// The text-mode setup program.
#pragma once

// Destroys the running application, or only tells it to stop when it is needed further up the call chain.
void EndTextModeApplication();

// Makes the text-mode controls that only show a changing value ignore input.
void InstallRefreshOnlyControls();
