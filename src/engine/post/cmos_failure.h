#pragma once

// Lets the board look for lost or unusable settings and ask the user about them, which may end in a request for setup.
void CheckCmosFailure();
