// The road from an image file on a drive to the flash: the folder list's choice, the checks, the questions, the flash.
#pragma once

#include "screens/core/item_tree.h"

// The folder list's activation: enters a folder, goes up, or checks and flashes a file. `data` points to the index.
void OnFolderListSelect(ITEM_RECORD& record, void* data);

// Fills the page's "File" box with what the installed checker says of the image that it validated.
void ShowNewImageInfo();

// What every road from the utility to the flash does once the image is in memory. CheckAndAsk lets the running
// firmware judge the image and says why it refused one; for one it accepted, it shows the image's facts and asks,
// after `preface` when there is one. Only a Yes leaves the image's own checker installed.
bool CheckAndAsk(const uint8_t* image, uint64_t size, const CHAR16* preface);
// Writes an image that CheckAndAsk accepted: resets the machine, or puts the running checker back and says why not.
// `beforeReset` runs once the flash is written, before anything of the reset.
void FlashCheckedImage(const uint8_t* image, uint64_t size, void (*beforeReset)() = nullptr);
