// What all dialogs share: the dimmed page, a band across it with a title and up to two buttons, and how they come and
// go. A dialog is built for one showing, so its texts are always in the current language.
#pragma once

#include "gui/theme.h"
#include "screens/core/item_keys.h"
#include "screens/core/style_table.h"

// The frame's own items. A dialog's other keys must differ from these.
enum DialogKey : ItemKey {
  kDialogRoot = item_keys::kDialogFrame.first,
  kDialogDimmer,
  kDialogBand,
  kDialogEdge,
  kDialogFooter,
  kDialogTitle,
  kDialogOk,
  kDialogCancel,
};

// The room between the title and the buttons. A taller body makes the band grow around its middle.
inline constexpr int32_t kDialogBodyWidth = 565;
inline constexpr int32_t kDialogBodyHeight = 238;
inline constexpr int32_t kMaxDialogBodyHeight = 600;

struct DialogButton {
  EFI_STRING_ID text = 0;  // 0: there is no such button
  ItemHandler press = nullptr;
};

// A handler that leaves the dialog on the screen, ending its wait if it has one, for the current page.
void CloseDialog(ITEM_RECORD& record, void* data);

struct DialogDescription {
  EFI_STRING_ID title = 0;  // or set the text of kDialogTitle afterwards
  // The items under kDialogRoot, and theirs. Attr::X and Attr::Y of the former count from the corner of the body.
  std::span<const ITEM_TABLE_ENTRY> body = {};
  StyleTable styles = {};
  int32_t bodyHeight = kDialogBodyHeight;
  DialogButton ok = {};
  DialogButton cancel = {};
  ItemBehaviour on = {.cancel = CloseDialog};  // of the root
};

// Without widgets yet, so items may be added and texts set. Null when memory is short.
Ref<ITEM_NODE> BuildDialog(const DialogDescription& description);

// How high a text comes out as a label as wide as the body, in the lengths of the design. 0 for none.
int32_t MeasureDialogText(const CHAR16* text);

// Shows the dialog in place of the last one shown this way, and returns at once. The focus starts on the item with that
// key, or else on the first. Null does nothing.
void ShowDialog(Ref<ITEM_NODE> dialog, ItemKey focus = 0);
// That dialog, until it is dismissed; else null.
ITEM_NODE* ShownDialog();
// Takes it away. Showing a page next is the caller's step.
void DismissDialog();

// Shows the dialog and waits for CloseDialog, or until the loop is ended with `*answered` set. A dialog that was
// waiting already gets the screen back afterwards, and goes on waiting; else the current page does. Null does nothing.
void RunDialog(Ref<ITEM_NODE> dialog, const bool* answered = nullptr);
// Shows the dialog that is waiting, or else the current page.
void ShowPageBehindDialog();
