#include "textui/objects/message_box_buttons.h"

#include <algorithm>

#include "forms/strings/hii_strings.h"
#include "string_ids.h"
#include "textui/text_layout.h"

namespace {

constexpr EFI_STRING_ID kOk[] = {STR_OK};
constexpr EFI_STRING_ID kOkCancel[] = {STR_OK, STR_CANCEL};
constexpr EFI_STRING_ID kYesNo[] = {STR_YES, STR_NO};
constexpr UINTN kLongestFixedButton = 10;
constexpr UINTN kFull = 100;

std::span<const EFI_STRING_ID> ButtonStrings(const MessageBox& box) {
  switch (box.ButtonKind()) {
    case kBoxNoButtons:
    case kBoxProgress: return {};
    case kBoxOkCancel: return kOkCancel;
    case kBoxYesNo: return kYesNo;
    case kBoxCustomButtons: return box.customButtons;
    default: return kOk;
  }
}

struct ButtonPlace {
  INTN offset;  // from the box's left edge
  UINTN columns;
};

ButtonPlace PlaceButton(const MessageBox& box, size_t index, UINTN textColumns) {
  const size_t count = MessageBoxButtonCount(box);
  if (box.ButtonKind() == kBoxCustomButtons) {
    const UINTN slot = box.width / count;
    const UINTN columns = std::min(textColumns, slot);
    return {static_cast<INTN>(index * slot + (slot - columns) / 2), columns};
  }
  const INTN offset = count == 1 ? box.width / 2 : static_cast<INTN>(index + 1) * (box.width / 3) - 2;
  return {offset, std::min(textColumns, kLongestFixedButton)};
}

// A missing string ends the row.
template <class Visit>
void ForEachButton(const MessageBox& box, Visit visit) {
  size_t index = 0;
  for (const EFI_STRING_ID id : ButtonStrings(box)) {
    const auto text = GetHiiString(kEngineStrings, id);
    if (!text) return;
    visit(index, text.get(), PlaceButton(box, index, GetTextColumns(text.get())));
    ++index;
  }
}

// Each cell stands for a whole number of percent, chosen so that the bar is as long as it can be.
UINTN FilledCells(UINTN percent, UINTN cells) {
  if (percent == kFull) return cells;
  UINTN used = std::clamp<UINTN>(cells, 1, kFull);
  while (kFull % used && (kFull - 1) % used && (kFull - 2) % used) --used;
  const UINTN step = kFull / used;
  return std::min((percent + step - 1) / step, cells);
}

void DrawProgress(const MessageBox& box, UINTN row) {
  const UINTN percent = std::min(box.progress, kFull);
  const UINTN filled = FilledCells(percent, box.width - 2);
  for (UINTN cell = 0; cell < filled; ++cell) {
    DrawTextAt(box.column + 1 + cell, row, BLOCKELEMENT_FULL_BLOCK, box.background | EFI_CYAN);
  }
  CHAR16 figure[std::size(u"100%")];
  FormatUnicode(figure, u"%d%%", percent);
  DrawAlignedText(box.column, box.column + box.width, row - 1, TextAlignment::Centre, figure, kKeepAttributes);
}

}  // namespace

size_t MessageBoxButtonCount(const MessageBox& box) { return ButtonStrings(box).size(); }

bool MessageBoxButtonsFit(const MessageBox& box) {
  bool fit = true;
  INTN firstFree = 1;
  ForEachButton(box, [&](size_t, const CHAR16*, ButtonPlace place) {
    fit = fit && place.offset >= firstFree;
    firstFree = place.offset + place.columns + 1;
  });
  return fit && firstFree <= box.width;
}

void MessageBoxDrawButtons(const MessageBox& box) {
  const UINTN row = box.row + box.height - 2;
  box.DrawSeparator(row - 1);
  if (box.ButtonKind() == kBoxProgress) DrawProgress(box, row);
  ForEachButton(box, [&](size_t index, const CHAR16* text, ButtonPlace place) {
    const bool selected = index == box.selectedButton || MessageBoxButtonCount(box) == 1;
    DrawTextAt(box.column + place.offset, row, {text, GetCharsFittingColumns(text, place.columns)},
               selected ? kSelectedAttribute : box.Attribute());
  });
}
