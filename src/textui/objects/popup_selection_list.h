// A popup with a scrolling list of one-line entries. Initialize fills it with a question's options, SetItems with a
// menu. Enter and hot keys report the entry's index, Esc reports null.
#pragma once

#include "platform/partners/post_manager.h"
#include "platform/vector.h"
#include "textui/objects/popup_window.h"
#include "textui/text_screen.h"

struct MenuDescription {
  EFI_STRING_ID title;  // 0: none
  std::span<const PostMenuItem> items;
  EFI_STRING_ID help;           // 0: none
  const ControlRecord* record;  // names the package list of the strings; null keeps the list's
  uint16_t hiddenCount;         // the last items, which are never shown
};

struct PopupSelectionList : PopupWindow {
  using Base = PopupWindow;
  struct Methods : Base::Methods {
    EFI_NODISCARD EFI_STATUS (*SetItems)(PopupSelectionList& list, const MenuDescription& menu);
  };
  static Methods Class;

  [[nodiscard]] EFI_STATUS SetItems(const MenuDescription& menu) { return Slots<Methods>().SetItems(*this, menu); }

  bool IsMenu() const { return legendMode; }
  size_t ShownCount() const { return items.size() - hiddenCount; }
  bool IsSeparator(size_t index) const { return IsMenu() && items[index].string == 0; }
  bool IsUsable(size_t index) const { return items[index].kind == PostMenuKind::Selectable && !IsSeparator(index); }
  // To the nearest usable entry above (-1) or below (1), around the ends. Without one it stays.
  void MoveSelection(int direction);

  SavedScreen savedScreen;
  EFI_HII_HANDLE strings = nullptr;
  Vector<PostMenuItem> items;  // of an option, only the string
  uint16_t hiddenCount = 0;
  uint16_t selected = 0;
  uint16_t firstVisible = 0;
};

bool IsPressed(const BoxHotKey& hotKey, const KeyCodeData& key);
