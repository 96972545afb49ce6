#include "textui/objects/popup_selection_list.h"

#include <algorithm>

#include "base/keyboard.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/ifr/option_list.h"
#include "forms/strings/hii_strings.h"
#include "forms/strings/string_width.h"
#include "textui/text_drawing.h"
#include "textui/text_layout.h"

namespace {

constexpr UINTN kRowsLeftFree = 10;
constexpr UINTN kFrameRows = 2;
constexpr UINTN kEntryMargin = 4;  // the frame and a blank, on each side

UINTN VisibleCount(const PopupSelectionList& list) { return list.height - kFrameRows; }
bool HasScrollBar(const PopupSelectionList& list) { return list.ShownCount() > VisibleCount(list); }

PoolPtr<CHAR16> LoadText(EFI_HII_HANDLE strings, EFI_STRING_ID id) {
  return id == 0 || id == kNoString ? nullptr : GetHiiString(strings, id);
}

UINTN WidestEntry(const PopupSelectionList& list) {
  UINTN widest = 0;
  for (size_t index = 0; index < list.ShownCount(); ++index) {
    widest = std::max(widest, GetStringWidthInColumns(list.strings, list.items[index].string));
  }
  return std::min(widest, TextColumns - 6);
}

void Prepare(PopupSelectionList& list, EFI_STRING_ID title, EFI_STRING_ID help) {
  list.title = LoadText(list.record.handle, title);
  list.legend = LoadText(list.record.handle, help);
  UINTN width = WidestEntry(list);
  if (list.title) {
    list.title.get()[GetCharsFittingColumns(list.title.get(), TextColumns - 9)] = 0;
    width = std::max(width, GetTextColumns(list.title.get()) + 7);
  }
  if (list.legend) width = std::max(width, GetMultiLineStringWidth(list.record.handle, help) + 4);
  list.height = std::min(list.ShownCount() + kFrameRows, TextRows - kRowsLeftFree);
  list.width = width + kEntryMargin + HasScrollBar(list);
  list.selected = list.firstVisible = 0;
  list.UsePopupColours();
  list.border = true;
  if (!list.savedScreen) list.savedScreen = SaveTextScreen();
}

[[nodiscard]] EFI_STATUS PopupSelectionListInitialize(PopupSelectionList& list, const ControlRecord& record) {
  if (const EFI_STATUS status = PopupWindow::Class.Initialize(list, record); EFI_ERROR(status)) return status;
  QuestionOptions options;
  if (const EFI_STATUS status = GetOptionList(record, options); EFI_ERROR(status)) return status;
  if (!list.items.Resize(options.options.size())) return EFI_OUT_OF_RESOURCES;
  std::transform(options.options.begin(), options.options.end(), list.items.begin(),
                 [](const QuestionOption& option) { return PostMenuItem{.string = option.text}; });
  list.strings = options.handle;
  list.hiddenCount = 0;
  Prepare(list, GetPromptStringId(record.opcode), 0);
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS PopupSelectionListSetItems(PopupSelectionList& list, const MenuDescription& menu) {
  if (!list.items.Assign(menu.items)) return EFI_OUT_OF_RESOURCES;
  list.legendMode = true;
  if (menu.record) list.record = *menu.record;
  list.strings = list.record.handle;
  list.hiddenCount = std::min<size_t>(menu.hiddenCount, menu.items.size());
  Prepare(list, menu.title, menu.help);
  return EFI_SUCCESS;
}

// After a jump downward the selection leads the window, after a step it ends it.
void ScrollToSelection(PopupSelectionList& list) {
  const UINTN visible = VisibleCount(list);
  const UINTN end = list.firstVisible + visible;
  const bool jumped = list.selected > end && list.selected + visible <= list.ShownCount();
  if (list.selected < list.firstVisible || jumped) {
    list.firstVisible = list.selected;
  } else if (list.selected >= end) {
    list.firstVisible = list.selected + 1 - visible;
  }
}

void DrawScrollBar(const PopupSelectionList& list) {
  const UINTN visible = VisibleCount(list);
  const UINTN thumbStart = visible * list.firstVisible / list.ShownCount();
  const UINTN thumbEnd = std::max(visible * (list.firstVisible + visible - 1) / list.ShownCount(), thumbStart + 1);
  const UINTN column = list.column + list.width - 2;
  for (UINTN cell = 0; cell + 2 < visible; ++cell) {
    const CHAR16 glyph = cell >= thumbStart && cell < thumbEnd ? BLOCKELEMENT_FULL_BLOCK : BLOCKELEMENT_LIGHT_SHADE;
    DrawTextAt(column, list.row + 2 + cell, glyph, list.Attribute());
  }
  DrawTextAt(column, list.row + 1, GEOMETRICSHAPE_UP_TRIANGLE, list.Attribute());
  DrawTextAt(column, list.row + visible, GEOMETRICSHAPE_DOWN_TRIANGLE, list.Attribute());
}

uint8_t EntryAttribute(const PopupSelectionList& list, size_t index) {
  if (list.items[index].kind == PostMenuKind::Skipped) return list.background | EFI_LIGHTGRAY;
  return index == list.selected ? kSelectedAttribute : list.Attribute();
}

void DrawEntry(const PopupSelectionList& list, size_t index, UINTN row) {
  if (!list.IsSeparator(index)) {
    const auto text = GetHiiString(list.strings, list.items[index].string);
    const UINTN length = GetCharsFittingColumns(text.get(), list.width - kEntryMargin - HasScrollBar(list));
    DrawTextAt(list.column + 2, row, {text.get(), length}, EntryAttribute(list, index));
  } else if (list.border && HasScrollBar(list)) {
    DrawBorderRow(list.column, row, list.width - 2, BOXDRAW_VERTICAL_RIGHT, BOXDRAW_HORIZONTAL, BOXDRAW_HORIZONTAL);
  } else if (list.border) {
    list.DrawSeparator(row);
  }
}

[[nodiscard]] EFI_STATUS PopupSelectionListDraw(PopupSelectionList& list) {
  IgnoreStatus(PopupWindow::Class.Draw(list),
               "a text object that cannot lay itself out or draw leaves the screen as it was");
  if (HasScrollBar(list)) {
    ScrollToSelection(list);
    DrawScrollBar(list);
  }
  const UINTN end = std::min(list.firstVisible + VisibleCount(list), list.ShownCount());
  for (UINTN index = list.firstVisible; index < end; ++index) {
    DrawEntry(list, index, list.row + 1 + index - list.firstVisible);
  }
  return EFI_SUCCESS;
}

void ReportEntry(PopupSelectionList& list, uint16_t index) {
  const CallbackData data{.kind = ObjectCallbackKind::EntryChosen, .index = index};
  IgnoreStatus(list.Report(&data), "what the owner made of the report is its own affair");
}

// Where several items have the key, the search from the selection on decides.
void HandleHotKey(PopupSelectionList& list, const KeyCodeData& key) {
  for (size_t step = 0; step < list.items.size(); ++step) {
    const uint16_t index = (list.selected + step) % list.items.size();
    const PostMenuItem& item = list.items[index];
    const bool selectable = item.kind == PostMenuKind::Selectable;
    if (!(selectable || item.kind == PostMenuKind::Hidden) || !IsPressed(item.key, key)) continue;
    if (selectable) list.selected = index;
    return ReportEntry(list, index);
  }
}

void TurnPage(PopupSelectionList& list, int direction) {
  const int target = list.selected + direction * static_cast<int>(VisibleCount(list) - 1);
  list.selected = std::max(std::min(target, static_cast<int>(list.ShownCount()) - 1), 0);
}

[[nodiscard]] EFI_STATUS PopupSelectionListHandleInput(PopupSelectionList& list, InputAction& action) {
  if (!action.IsKey()) return EFI_UNSUPPORTED;
  const ActionCode code = action.Code();
  if (code == ACTION_UP || code == ACTION_DOWN) {
    list.MoveSelection(code == ACTION_UP ? -1 : 1);
  } else if (code == ACTION_ENTER) {
    if (list.selected < list.ShownCount() && list.IsUsable(list.selected)) ReportEntry(list, list.selected);
  } else if (code == ACTION_ESCAPE) {
    IgnoreStatus(list.Report(nullptr), "what the owner made of the report is its own affair");
  } else if (list.IsMenu()) {
    HandleHotKey(list, action.key);
  } else if (code == ACTION_PAGE_UP || code == ACTION_PAGE_DOWN) {
    TurnPage(list, code == ACTION_PAGE_UP ? -1 : 1);
  }
  return EFI_SUCCESS;
}

void RestoreScreen(PopupSelectionList& list) { RestoreTextScreen(std::move(list.savedScreen)); }

[[nodiscard]] EFI_STATUS PopupSelectionListDestroy(RootObject* object, bool free) {
  return DestroyObject<PopupSelectionList, RestoreScreen>(object, free);
}

}  // namespace

constinit PopupSelectionList::Methods PopupSelectionList::Class = [] {
  auto methods = InheritMethods<PopupSelectionList>();
  methods.Destroy = PopupSelectionListDestroy;
  methods.Initialize = Method<PopupSelectionListInitialize>;
  methods.Draw = Method<PopupSelectionListDraw>;
  methods.HandleInput = Method<PopupSelectionListHandleInput>;
  methods.SetFocus = StoreFocus;
  methods.SetItems = PopupSelectionListSetItems;
  return methods;
}();

void PopupSelectionList::MoveSelection(int direction) {
  const size_t count = ShownCount();
  size_t index = selected;
  for (size_t step = 0; step < count; ++step) {
    index = (index + count + direction) % count;
    if (!IsUsable(index)) continue;
    selected = index;
    return;
  }
}

bool IsPressed(const BoxHotKey& hotKey, const KeyCodeData& key) {
  const KeyPattern pattern{hotKey.scanCode, hotKey.unicodeChar, hotKey.shiftState};
  return pattern != KeyPattern{} && pattern.Matches(key);
}
