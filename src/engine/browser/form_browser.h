// The engine is the platform's form browser: other drivers show their forms, and reach their varstores, through it.
#pragma once

#include "platform/efi/hii.h"

// The table that start-up installs.
extern EFI_FORM_BROWSER2_PROTOCOL FormBrowser;

// Uninstalls the form browser that is installed now, if there is one.
void RemoveOtherFormBrowser();
