// The firmware update utility: a full-screen page on which the user walks the drives to a ".CAP" file, which is then
// checked and flashed. It lives in the main loop as the current page until the user leaves it or the machine resets.
#pragma once

#include "screens/core/item_keys.h"
#include "screens/core/item_tree.h"
#include "screens/core/update_calls.h"
#include "update/profile_files.h"

// Items of the page that other parts of the utility change. Each key is an id of the page's table plus 0x800.
enum VxFlashKey : ItemKey {
  kVxFlashRoot = item_keys::kUpdateUtility.first,
  kVxFlashPathLine = 0xAB80A,
  kVxFlashInternetHolder = 0xAB80D,
  kVxFlashInternetButton = 0xAB80E,
  kVxFlashDriveList = 0xAB815,
  kVxFlashFolderList = 0xAB816,
  kVxFlashFileBox = 0xAB817,
  kVxFlashNewModel = 0xAB81A,
  kVxFlashNewVersion = 0xAB81B,
  kVxFlashNewDate = 0xAB81C,
  kVxFlashHelpBox = 0xAB81D,
  kVxFlashStateLine = 0xAB821,
  kVxFlashProgressBar = 0xAB822,
};

// The folder list shows the folders and the files with these in their names.
inline constexpr CHAR16 kImageFilterLower[] = u".cap";
inline constexpr CHAR16 kImageFilter[] = u".CAP";

// The page, while the utility runs; else null.
ITEM_NODE* VxFlashPage();
ITEM_NODE* VxFlashItem(VxFlashKey key);

// The folder that the folder list shows: a volume name and folders, ending in "\".
ProfilePath& VxFlashPath();

// Give an item of the page the text of one of the program's strings, or a text of its own, and show it now.
void SetVxFlashStatusText(VxFlashKey key, EFI_STRING_ID source);
void SetItemTextById(VxFlashKey key, PoolPtr<CHAR16> text);

// Puts the page on the screen, with the folder list focused.
void ShowVxFlashPage();
// Lists the current path in the folder list.
void FillFolderList();

// Mode kHideFlashProgress hides the flash bar; any other shows it.
inline constexpr uint8_t kHideFlashProgress = 2;
void SetFlashProgressVisible(uint8_t mode);
// Says "Processing...", takes the help away, shows the bar and paints the screen.
void ShowProcessingState();
// Back to the page as it was, after a flash that failed.
void EndProcessingState();
// Gives the bar the flash's progress.
void ShowFlashBarProgress(uint32_t done, uint32_t total);

// Asks, and on Yes goes back to the page shown before the utility; a flash-update or recovery boot has none, and
// resets.
void LeaveVxFlash();

// The board offers the update over the internet.
bool VxFlashOffersInternet();
