// A box in the middle of the screen, with a title.
#pragma once

#include "platform/efi/console.h"
#include "textui/objects/control_base.h"

// Of the button or list entry that Enter would choose.
inline constexpr uint8_t kSelectedAttribute = EFI_TEXT_ATTR(EFI_WHITE, EFI_BLACK);
// What a popup that is too wide for the screen leaves free.
inline constexpr uint16_t kPopupMargin = 10;

struct PopupWindow : ControlBase {
  using Base = ControlBase;
  static Methods Class;

  void UsePopupColours();
  void Centre();
  // Centred on a row, between two blanks, and cut so that the frame shows on both sides.
  void DrawCaption(UINTN atRow, std::u16string_view text) const;
  void DrawSeparator(UINTN atRow) const;

  PoolPtr<CHAR16> title;
  bool border = false;
  // The title and the legend get boxes of their own, above and below the window's rectangle.
  bool legendMode = false;
  PoolPtr<CHAR16> legend;
};

// One pass of a modal loop: drops the action that was handled, shows the popup, and waits briefly for the next one.
bool DrawAndGetAction(PopupWindow& popup, ActionObject& action);
