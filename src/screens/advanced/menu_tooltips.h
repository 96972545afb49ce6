// The short notes that the menu bar's buttons show under the pointer.
#pragma once

#include "screens/core/item_tree.h"

// Hover handlers: the data is the button's int32_t, 0 as the pointer enters and 1 as it leaves.
template <EFI_STRING_ID Text, bool PullIn>
void OnMenuButtonHover(ITEM_RECORD&, void* data);

// Right of the pointer and below it. One that would not fit is moved in from the right edge, or else left out.
void ShowMenuTooltip(EFI_STRING_ID text, bool pullIn);
void HideMenuTooltip();

template <EFI_STRING_ID Text, bool PullIn>
void OnMenuButtonHover(ITEM_RECORD&, void* data) {
  const bool leaving = data && *static_cast<const int32_t*>(data) != 0;
  leaving ? HideMenuTooltip() : ShowMenuTooltip(Text, PullIn);
}

// A button that does something when pressed and explains itself under the pointer.
template <EFI_STRING_ID Text, bool PullIn>
constexpr ItemBehaviour Explained(ItemHandler activate) {
  return {
      .activate = activate, .hoverIn = OnMenuButtonHover<Text, PullIn>, .hoverOut = OnMenuButtonHover<Text, PullIn>};
}
