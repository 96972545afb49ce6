#include "textui/objects/popup_window.h"

#include <algorithm>

#include "engine/hook_calls.h"
#include "lib/format.h"
#include "lib/text.h"
#include "textui/text_drawing.h"
#include "textui/text_layout.h"
#include "textui/text_screen.h"

namespace {

constexpr uint16_t kTitleBoxRows = 2;
constexpr UINTN kCaptionMargin = 4;  // the frame and a blank, on each side
constexpr CHAR16 kEllipsis[] = u"...";

template <class Visit>
void ForEachLegendLine(const PopupWindow& window, Visit visit) {
  for (const CHAR16* next = window.legend.get(); next && *next;) {
    const std::u16string_view line = FirstLineOf(next);
    visit(line);
    next = SkipLineEnd(next + line.size());
  }
}

UINTN RowsAbove(const PopupWindow& window) { return window.legendMode && window.title ? kTitleBoxRows : 0; }

UINTN RowsBelow(const PopupWindow& window) {
  UINTN lines = 0;
  ForEachLegendLine(window, [&](auto) { ++lines; });
  return lines ? lines + 1 : 0;
}

void DrawTitle(const PopupWindow& window, UINTN row) {
  const IfrOpcode* opcode = window.record.opcode;
  const bool isString = IsOpcode(opcode, EFI_IFR_STRING_OP);
  const bool plain = window.record.type == ControlType::OneOf || isString || IsOpcode(opcode, EFI_IFR_REF_OP);
  const auto title = plain ? StripColourEscapes(window.title.get()) : DuplicateString(window.title.get());
  if (!title) return;
  if (!isString && !IsOpcode(opcode, EFI_IFR_PASSWORD_OP)) return window.DrawCaption(row, title.get());

  const UINTN width = std::max<UINTN>(window.width, kCaptionMargin);
  const UINTN lines = (StrLength(title.get()) + width - 1) / width;
  DrawWrappedText(window.column + 2, row, width - 3, lines, title.get(), kKeepAttributes);
}

void DrawWithLegend(const PopupWindow& window) {
  const UINTN above = RowsAbove(window);
  const UINTN below = RowsBelow(window);
  const UINTN top = window.row - above;
  const UINTN rows = above + window.height + below;
  DrawWindowBox(window.column, top, window.width, rows, window.Attribute(), true, false);
  if (above) {
    window.DrawSeparator(window.row);
    DrawTitle(window, window.row - 1);
  }
  UINTN row = window.row + window.height - 1;
  if (below) window.DrawSeparator(row);
  ForEachLegendLine(window, [&](auto line) { window.DrawCaption(++row, line); });
  MarkRowsDirty(top, top + rows - 1);
}

[[nodiscard]] EFI_STATUS PopupWindowDraw(PopupWindow& window) {
  window.Centre();
  if (window.legendMode) {
    DrawWithLegend(window);
  } else {
    DrawWindowBox(window.column, window.row, window.width, window.height, window.Attribute(), window.border, true);
    DrawTitle(window, window.row);
    MarkRowsDirty(window.row, window.row + window.height);  // with the shadow
  }
  return EFI_SUCCESS;
}

// A window is set up and taken down as any control is.
[[nodiscard]] EFI_STATUS PopupWindowInitialize(RootObject& object, const ControlRecord& record) {
  return ControlBase::Class.Initialize(object, record);
}
[[nodiscard]] EFI_STATUS PopupWindowDestroy(RootObject* object, bool free) {
  return DestroyObject<PopupWindow>(object, free);
}

}  // namespace

constinit PopupWindow::Methods PopupWindow::Class = [] {
  auto methods = InheritMethods<PopupWindow>();
  methods.Destroy = PopupWindowDestroy;
  methods.Initialize = PopupWindowInitialize;
  methods.Draw = Method<PopupWindowDraw>;
  methods.HandleInput = Decline;
  methods.SetFocus = DoNothing;
  methods.GetHeight = Decline;
  return methods;
}();

void PopupWindow::UsePopupColours() {
  const ColorScheme colours = GetColourScheme();
  foreground = colours.popupForeground;
  background = colours.popupBackground;
}

void PopupWindow::Centre() {
  if (width > TextColumns) width = TextColumns - kPopupMargin;
  column = CentredColumn(width);
  row = std::max(CentredRow(height), RowsAbove(*this));
}

void PopupWindow::DrawCaption(UINTN atRow, std::u16string_view text) const {
  const auto caption = DuplicateString(text);
  if (!caption || width < kCaptionMargin) return;
  const UINTN room = width - kCaptionMargin;
  const bool cut = GetTextColumns(caption.get()) > room;
  if (cut) caption.get()[GetCharsFittingColumns(caption.get(), room - std::min(room, StrLength(kEllipsis)))] = 0;
  const auto padded = FormatUnicodeAlloc(u" %s%s ", caption.get(), cut ? kEllipsis : u"");
  if (padded) DrawAlignedText(column, column + width, atRow, TextAlignment::Centre, padded.get(), kKeepAttributes);
}

void PopupWindow::DrawSeparator(UINTN atRow) const {
  DrawBorderRow(column, atRow, width, BOXDRAW_VERTICAL_RIGHT, BOXDRAW_HORIZONTAL, BOXDRAW_VERTICAL_LEFT);
}

bool DrawAndGetAction(PopupWindow& popup, ActionObject& action) {
  IgnoreStatus(action.Clear(), "a text object's callback and focus are plain fields, set whatever the result");
  IgnoreStatus(popup.Draw(), "a text object that cannot lay itself out or draw leaves the screen as it was");
  FlushTextScreen();
  return !EFI_ERROR(action.Get());
}
