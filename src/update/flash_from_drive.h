// The road from an image file on a drive to the flash: the folder list's choice, the checks, the questions, the flash.
#pragma once

#include "screens/core/item_tree.h"

// The folder list's activation: enters a folder, goes up, or checks and flashes a file. `data` points to the index.
void OnFolderListSelect(ITEM_RECORD& record, void* data);

// Fills the page's "File" box with what the installed checker says of the image that it validated.
void ShowNewImageInfo();
