#include "textui/objects/memo_control.h"

#include <algorithm>

#include "engine/hook_calls.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/questions/conditions.h"
#include "forms/strings/hii_strings.h"
#include "lib/text.h"
#include "platform/efi/console.h"
#include "textui/text_layout.h"
#include "textui/text_screen.h"

namespace {

constexpr uint16_t kFrameBorderColumns = 2;

// Null when there is no text.
PoolPtr<CHAR16> WrapText(const MemoControl& memo, uint16_t& lines) {
  const auto text = GetHiiString(memo.record.handle, GetTitleStringId(memo.record.opcode));
  return text ? WrapTextToWidth(text.get(), memo.width, lines) : nullptr;
}

[[nodiscard]] EFI_STATUS MemoControlInitialize(MemoControl& memo, const ControlRecord& record) {
  if (const EFI_STATUS status = ControlBase::Class.Initialize(memo, record); EFI_ERROR(status)) return status;
  memo.background = GetColourScheme().background;
  memo.foreground = EFI_BLACK;
  memo.justification = TextAlignment::Left;
  memo.scrollOffset = 0;
  memo.refreshCountdown = record.RefreshInterval();
  return EFI_SUCCESS;
}

void DrawLines(const MemoControl& memo, const CHAR16* wrapped) {
  for (UINTN index = 0; index < UINTN{memo.scrollOffset} + memo.linesDrawn; ++index) {
    const std::u16string_view line = FirstLineOf(wrapped);
    wrapped = SkipLineEnd(wrapped + line.size());
    if (index < memo.scrollOffset) continue;
    const auto text = DuplicateString(line);
    DrawAlignedText(memo.column, memo.column + memo.width, memo.row + index - memo.scrollOffset, memo.justification,
                    text ? text.get() : u"", memo.Attribute());
  }
}

[[nodiscard]] EFI_STATUS MemoControlDraw(MemoControl& memo) {
  const ConditionCode condition = EvaluateControlCondition(memo.record);
  if (condition != ConditionCode::None && condition != ConditionCode::GrayedOut) return EFI_UNSUPPORTED;
  if (condition == ConditionCode::GrayedOut) memo.foreground = EFI_DARKGRAY;
  uint16_t lines = 0;
  const auto wrapped = WrapText(memo, lines);
  if (lines == 0) return EFI_OUT_OF_RESOURCES;

  const bool inHelpFrame = memo.frameKind == FrameKind::Help;
  const bool scrolls = inHelpFrame && lines > memo.height;
  memo.linesDrawn = scrolls ? memo.height : lines;
  memo.scrollOffset = std::min<uint16_t>(memo.scrollOffset, lines - memo.linesDrawn);
  // The help frame's scroll bar stands in the next column, and goes when the text fits.
  const UINTN cleared = memo.width + (inHelpFrame && !scrolls);
  FillTextArea(memo.column, memo.row, cleared, memo.height, memo.Attribute());
  DrawLines(memo, wrapped.get());
  MarkRowsDirty(memo.row, memo.row + std::max(memo.height, memo.linesDrawn));
  if (scrolls) FlushTextScreen();
  return EFI_SUCCESS;
}

// Success asks the owner to redraw the page.
[[nodiscard]] EFI_STATUS CountDown(MemoControl& memo) {
  if (memo.refreshCountdown == 0 || --memo.refreshCountdown > 0) return EFI_UNSUPPORTED;
  memo.refreshCountdown = memo.record.RefreshInterval();
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS MemoControlHandleInput(MemoControl& memo, InputAction& action) {
  if (action.kind == InputKind::Tick) return CountDown(memo);
  const ActionCode code = memo.frameKind == FrameKind::Help ? action.Code() : ACTION_NONE;
  if (code == ACTION_HELP_UP && memo.scrollOffset > 0) --memo.scrollOffset;
  if (code == ACTION_HELP_DOWN) ++memo.scrollOffset;
  if (code == ACTION_HELP_UP || code == ACTION_HELP_DOWN)
    IgnoreStatus(memo.Draw(), "a text object that cannot lay itself out or draw leaves the screen as it was");
  return EFI_UNSUPPORTED;  // even then, so that the owner can move its scroll bar
}

[[nodiscard]] EFI_STATUS MemoControlGetHeight(MemoControl& memo, const FrameExtent* frame, uint16_t& lines) {
  if (frame) memo.width = frame->width - frame->leftMargin - kFrameBorderColumns;
  return WrapText(memo, lines) ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

[[nodiscard]] EFI_STATUS MemoControlSetJustify(MemoControl& memo, uint8_t justification) {
  if (TextAlignment{justification} > TextAlignment::Right) return EFI_INVALID_PARAMETER;
  memo.justification = TextAlignment{justification};
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS MemoControlDestroy(RootObject* object, bool free) {
  return DestroyObject<MemoControl>(object, free);
}
// The memo's lines are drawn at the width that it has then.
[[nodiscard]] EFI_STATUS MemoControlSetSize(ControlBase& control, uint16_t width, uint16_t height) {
  return ControlBase::Class.SetSize(control, width, height);
}

}  // namespace

constinit MemoControl::Methods MemoControl::Class = [] {
  auto methods = InheritMethods<MemoControl>();
  methods.Destroy = MemoControlDestroy;
  methods.Initialize = Method<MemoControlInitialize>;
  methods.SetSize = MemoControlSetSize;
  methods.Draw = Method<MemoControlDraw>;
  methods.HandleInput = Method<MemoControlHandleInput>;
  methods.SetCallback = Decline;
  methods.SetFocus = Decline;
  methods.GetHeight = Method<MemoControlGetHeight>;
  methods.SetJustify = MemoControlSetJustify;
  return methods;
}();
