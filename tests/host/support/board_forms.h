// The virtual board's forms and the setup data made from them, as the build left them.
#pragma once

#include "tests/host/uefi/data.h"

host::Bytes BoardSetupData();
// Starts the board's forms driver, after the hardware monitor whose readings its monitor page shows.
void InstallBoardForms();
