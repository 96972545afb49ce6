#include "textui/controls/control_drawing.h"

#include "forms/ifr/opcode_fields.h"
#include "forms/questions/callbacks.h"
#include "forms/questions/conditions.h"
#include "forms/questions/question_helpers.h"
#include "forms/strings/hii_strings.h"
#include "forms/variables/variable_cache.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "platform/efi/console.h"
#include "platform/partners/post_manager.h"
#include "textui/message_calls.h"
#include "textui/setup/setup_objects.h"
#include "textui/text_drawing.h"
#include "textui/text_layout.h"
#include "textui/text_screen.h"

namespace {

constexpr std::u16string_view kEllipsis = u"...";

}  // namespace

EFI_STRING_ID MadeUpOpcodeWord(const ControlBase& control, size_t word) {
  uint16_t id = 0;
  memcpy(&id, reinterpret_cast<const uint8_t*>(control.record.opcode) + word * sizeof(uint16_t), sizeof(id));
  return id;
}

PoolPtr<CHAR16> LoadPrompt(const ControlBase& control) {
  if (control.record.type == ControlType::EngineEntry)
    return GetHiiString(control.record.handle, MadeUpOpcodeWord(control, 1));
  const bool statement = control.record.type == ControlType::Text || control.record.type == ControlType::Subtitle;
  const EFI_STRING_ID id = statement ? control.record.prompt : GetPromptStringId(control.record.opcode);
  return GetHiiString(control.record.handle, id);
}

void DrawTextInCell(UINTN column, UINTN row, UINTN width, UINTN rows, const CHAR16* text, uint8_t attribute) {
  if (width == 0) return;
  if (rows > 1) {
    DrawWrappedText(column, row, width, rows, text, attribute);
    return;
  }
  const std::u16string_view line = FirstLineOf(text);
  const auto copy = DuplicateString(line);
  if (!copy) return;
  if (GetTextColumns(copy.get()) <= width) {
    DrawTextAt(column, row, copy.get(), attribute);
    return;
  }
  const UINTN room = width > kEllipsis.size() ? width - kEllipsis.size() : 0;
  const UINTN end =
      DrawTextAt(column, row, std::u16string_view(copy.get(), GetCharsFittingColumns(copy.get(), room)), attribute);
  DrawTextAt(end, row, kEllipsis.substr(0, width - room), attribute);
}

std::optional<uint8_t> ShownForeground(const ControlBase& control, uint8_t foreground) {
  switch (EvaluateControlCondition(control.record)) {
    case ConditionCode::None: return foreground;
    case ConditionCode::GrayedOut: return EFI_DARKGRAY;
    default: return std::nullopt;
  }
}

void DrawLabelPrompt(const SetupControl& control, uint8_t shownForeground) {
  const auto prompt = LoadPrompt(control);
  FillTextArea(control.column, control.row, control.width, control.height, control.Attribute());
  const uint8_t foreground = control.focus ? control.focusedPromptForeground : control.promptForeground;
  DrawTextInCell(control.column, control.row, std::min(control.labelColumn, control.width), control.height,
                 prompt ? prompt.get() : u" ",
                 (shownForeground == EFI_DARKGRAY ? EFI_DARKGRAY : foreground) | control.background);
}

[[nodiscard]] EFI_STATUS DrawResult(const ControlBase& control) {
  MarkControlDirty(control);
  return EvaluateControlCondition(control.record) == ConditionCode::GrayedOut ? EFI_STATUS{3} : EFI_SUCCESS;
}

void MarkControlDirty(const ControlBase& control) {
  MarkRowsDirty(control.row, control.row + std::max<uint16_t>(control.height, 1) - 1);
}

uint64_t ReadQuestionValue(const ControlBase& control, UINTN width) {
  uint64_t value = 0;
  IgnoreStatus(
      CopyVariableBytes(kReadBytes, *VariableCache, control.record.variableIndex, GetQuestionOffset(control.record),
                        {reinterpret_cast<uint8_t*>(&value), std::min<UINTN>(width, sizeof(value))}),
      "a failed read leaves the value that was set before it");
  return value;
}

[[nodiscard]] EFI_STATUS OneLineHigh(ControlBase&, const FrameExtent*, uint16_t& lines) {
  lines = 1;
  return EFI_SUCCESS;
}

bool AcceptsInput(const ControlBase& control) { return !(control.record.flags & kControlReadOnly) && control.focus; }

bool IsActivation(const ControlBase& control, const InputAction& action) {
  if (action.kind == InputKind::Pointer) return action.Code() == ACTION_ENTER && control.Contains(action.pointer);
  return action.IsKey() && action.Code() == ACTION_ENTER;
}

namespace {

// Counts one tick down. True when the interval ran out; the countdown then starts again.
bool RefreshIsDue(SetupControl& control) {
  if (RunningApplication && RunningApplication->CurrentPage() && IsPageEditing(*RunningApplication->CurrentPage())) {
    return false;
  }
  if (control.refreshCountdown == 0 || --control.refreshCountdown > 0) return false;
  control.refreshCountdown = control.record.RefreshInterval();
  return true;
}

}  // namespace

[[nodiscard]] EFI_STATUS CountRefreshDown(SetupControl& control) {
  if (!RefreshIsDue(control)) return EFI_UNSUPPORTED;
  LogIfFailed(RefreshControlValue(control.record), u"RefreshControlValue");
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS RefreshIfDue(SetupControl& control) {
  return RefreshIsDue(control) ? RefreshControlValue(control.record) : EFI_UNSUPPORTED;
}

SetupControl* ReportValue(SetupControl& control, const void* value, uint32_t width, ObjectCallbackKind kind) {
  const ControlRecord record = control.record;
  SaveControlOldValue(&control.record);
  if (control.callbackData) {
    *control.callbackData = {.kind = kind,
                             .variableIndex = record.variableIndex,
                             .offset = GetQuestionOffset(record),
                             .width = width,
                             .value = value};
  }
  IgnoreStatus(control.Report(control.callbackData), "what the owner made of the report is its own affair");
  if (!record.IsInteractive()) return &control;
  IgnoreStatus(CallControlCallback(record, record.questionId, CallbackKind::Change),
               "the driver reports its own failures; the browser goes on as the standard has it");
  return static_cast<SetupControl*>(FindControlOnCurrentPage(record.handle, record.type, record.questionId));
}

void ShowEngineNotice(EngineMessage message) { ShowMessageBoxFromDescriptor(GetEngineMessage(message), kBoxOk); }
