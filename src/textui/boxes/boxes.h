// The text-mode boxes behind the post-manager protocol. Unless said otherwise, each returns when the user has answered.
#pragma once

#include "platform/partners/post_manager.h"

// `result` (optional) gets the button chosen, counted from 0. Esc answers 1, whatever buttons there are.
[[nodiscard]] EFI_STATUS ShowMessageBox(const CHAR16* title, const CHAR16* message, uint8_t type, uint8_t* result);

// Any of `keys` closes the box too, and goes to `pressedKey` (optional). With neither keys nor buttons, every key does.
[[nodiscard]] EFI_STATUS ShowMessageBoxEx(const CHAR16* title, const CHAR16* message, const CHAR16* legend,
                                          uint32_t colour, uint8_t type, const EFI_STRING_ID* buttons,
                                          uint16_t buttonCount, const BoxHotKey* keys, uint16_t keyCount,
                                          uint8_t* result, BoxHotKey* pressedKey);

// Waits for nobody. `*box` is the caller's from Open to Close; an Update leaves a waiting key in `pressedKey`.
[[nodiscard]] EFI_STATUS ShowProgressBox(ProgressBoxAction action, const CHAR16* title, const CHAR16* message,
                                         const CHAR16* legend, UINTN percent, void** box, BoxHotKey* pressedKey);

// Returns at once. The box stays until the next one, or until its timer fires; `*timer` is closed along with it.
[[nodiscard]] EFI_STATUS ShowTimedInfoBox(const CHAR16* title, const CHAR16* message, uint32_t timeoutSeconds,
                                          EFI_EVENT* timer);

// Each item's text needs room for its maximum length and a terminator. Esc gives EFI_ABORTED and changes none of them.
[[nodiscard]] EFI_STATUS ShowTextEntryBox(EFI_HII_HANDLE strings, EFI_STRING_ID title, TextBoxItem* items,
                                          uint16_t count, TextBoxFilterFunction filter);

// Choosing an item that has a callback runs it, and the menu goes on with what the callback left in `items`; choosing
// any other ends the menu. The key of a key item gives EFI_ABORTED, and so does Esc in a menu that has no such item.
[[nodiscard]] EFI_STATUS ShowSelectionMenu(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID legend,
                                           PostMenuItem* items, uint16_t count, uint16_t* selection);
