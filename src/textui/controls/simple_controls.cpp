// The controls that show a statement or start something: labels, texts, links to pages and buttons.
#include "engine/boot/special_controls.h"
#include "engine/hooks.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/packages/page_defaults.h"
#include "forms/questions/callbacks.h"
#include "forms/questions/question_helpers.h"
#include "forms/strings/hii_strings.h"
#include "forms/variables/leaving_setup.h"
#include "forms/variables/variable_cache.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "platform/efi/console.h"
#include "textui/application.h"
#include "textui/controls/control_drawing.h"
#include "textui/text_drawing.h"
#include "textui/text_layout.h"

namespace {

[[nodiscard]] EFI_STATUS SetupControlInitialize(SetupControl& control, const ControlRecord& record) {
  if (const EFI_STATUS status = ControlBase::Class.Initialize(control, record); EFI_ERROR(status)) return status;
  const ColorScheme colours = GetColourScheme();
  control.helpString =
      record.type == ControlType::EngineEntry ? MadeUpOpcodeWord(control, 2) : GetHelpStringId(record.opcode);
  control.labelColumn = ControlLayout.labelColumn;
  control.background = colours.unfocusedBackground;
  control.foreground = colours.unfocusedForeground;
  control.focusBackground = colours.focusedBackground;
  control.focusForeground = colours.focusedForeground;
  control.valueBackground = colours.unfocusedBackground;
  control.valueForeground = colours.unfocusedForeground;
  control.focusedPromptForeground = colours.focusedPromptForeground;
  control.promptForeground = colours.promptForeground;
  control.refreshCountdown = record.RefreshInterval();
  return EFI_SUCCESS;
}

uint8_t PromptAttribute(const SetupControl& control, uint8_t foreground) {
  return control.focus ? control.focusForeground | control.focusBackground : foreground | control.background;
}

// The prompt over the whole width: labels, buttons and links.
[[nodiscard]] EFI_STATUS DrawWidePrompt(SetupControl& control, UINTN indent = 0, const CHAR16* lead = u"") {
  const auto foreground = ShownForeground(control, control.foreground);
  if (!foreground) return EFI_UNSUPPORTED;
  auto prompt = LoadPrompt(control);
  const auto text = FormatUnicodeAlloc(u"%s%s", lead, prompt ? prompt.get() : u" ");
  if (!text) return EFI_OUT_OF_RESOURCES;
  const UINTN column = control.column - indent;
  FillTextArea(column, control.row, control.width + indent, control.height, control.Attribute());
  DrawTextInCell(column, control.row, control.width + indent, control.height, text.get(),
                 PromptAttribute(control, *foreground));
  return DrawResult(control);
}

[[nodiscard]] EFI_STATUS WidePromptHeight(SetupControl& control, const FrameExtent* frame, uint16_t& lines) {
  const UINTN width = frame ? frame->width - frame->leftMargin : control.width;
  const auto prompt = LoadPrompt(control);
  lines = 1;
  if (prompt) WrapTextToWidth(prompt.get(), width, lines);
  lines = std::max<uint16_t>(lines, 1);
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS SetupControlGetHeight(SetupControl& control, const FrameExtent* frame, uint16_t& lines) {
  return WidePromptHeight(control, frame, lines);
}

// Labels

[[nodiscard]] EFI_STATUS LabelControlDraw(LabelControl& label) { return DrawWidePrompt(label); }

[[nodiscard]] EFI_STATUS LabelControlHandleInput(LabelControl& label, InputAction& action) {
  if (!AcceptsInput(label) || !IsActivation(label, action)) return EFI_UNSUPPORTED;
  IgnoreStatus(label.Report(label.callbackData), "what the owner made of the report is its own affair");
  return EFI_SUCCESS;
}

// Texts

[[nodiscard]] EFI_STATUS TextControlInitialize(TextControl& text, const ControlRecord& record) {
  if (const EFI_STATUS status = SetupControl::Class.Initialize(text, record); EFI_ERROR(status)) return status;
  const ColorScheme colours = GetColourScheme();
  text.background = colours.background;
  text.foreground = colours.unfocusedForeground;
  text.prompt = GetHiiString(record.handle, record.prompt);
  const auto* opcode = reinterpret_cast<const EFI_IFR_TEXT*>(record.opcode);
  if (opcode && opcode->Header.OpCode == EFI_IFR_TEXT_OP) text.value = GetHiiString(record.handle, opcode->TextTwo);
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS TextControlDraw(TextControl& text) {
  const auto foreground = ShownForeground(text, text.foreground);
  if (!foreground) return EFI_UNSUPPORTED;
  const uint8_t attribute = *foreground | text.background;
  FillTextArea(text.column, text.row, text.width, text.height, attribute);
  DrawTextInCell(text.column, text.row, text.labelColumn, text.height, text.prompt ? text.prompt.get() : u" ",
                 attribute);
  if (text.value && text.width > text.labelColumn) {
    DrawTextInCell(text.column + text.labelColumn, text.row, text.width - text.labelColumn, text.height,
                   text.value.get(), attribute);
  }
  return DrawResult(text);
}

[[nodiscard]] EFI_STATUS TextControlSetTexts(TextControl& text, const CHAR16* prompt, const CHAR16* value) {
  for (const auto& [slot, given] : {std::pair{&text.prompt, prompt}, std::pair{&text.value, value}}) {
    if (!given) continue;
    auto copy = DuplicateString(given);
    if (!copy) return EFI_OUT_OF_RESOURCES;
    *slot = std::move(copy);
  }
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS TextControlGetHeight(TextControl& text, const FrameExtent*, uint16_t& lines) {
  lines = 1;
  uint16_t valueLines = 1;
  if (text.prompt) WrapTextToWidth(text.prompt.get(), text.labelColumn, lines);
  if (text.value && text.width > text.labelColumn) {
    WrapTextToWidth(text.value.get(), text.width - text.labelColumn, valueLines);
  }
  lines = std::max<uint16_t>({lines, valueLines, 1});
  return EFI_SUCCESS;
}

// Links to pages. The arrow stands in the margin, left of the control.

constexpr UINTN kSubmenuIndent = 2;

[[nodiscard]] EFI_STATUS SubmenuControlInitialize(SubmenuControl& link, const ControlRecord& record) {
  if (const EFI_STATUS status = SetupControl::Class.Initialize(link, record); EFI_ERROR(status)) return status;
  const ColorScheme colours = GetColourScheme();
  link.background = colours.background;
  link.foreground = colours.foreground;
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS SubmenuControlDraw(SubmenuControl& link) {
  link.foreground = link.promptForeground;
  return DrawWidePrompt(link, kSubmenuIndent, u"\u25BA ");
}

[[nodiscard]] EFI_STATUS SubmenuControlHandleInput(SubmenuControl& link, InputAction& action) {
  if (action.kind == InputKind::Tick) return CountRefreshDown(link);
  if (!AcceptsInput(link) || !IsActivation(link, action)) return EFI_UNSUPPORTED;
  const ControlRecord record = link.record;
  uint16_t target = record.targetPageId;
  if (record.IsInteractive()) {
    const EFI_STATUS status = CallControlCallback(record, record.questionId, CallbackKind::Change);
    if (EFI_ERROR(status) && status != EFI_UNSUPPORTED) target = record.pageId;
  }
  if (link.callbackData) *link.callbackData = {.kind = ObjectCallbackKind::OpenPage, .index = target};
  IgnoreStatus(link.Report(link.callbackData), "what the owner made of the report is its own affair");
  ActivateSpecialControl(record);
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS SubmenuControlGetHeight(SubmenuControl& link, const FrameExtent* frame, uint16_t& lines) {
  const UINTN width = frame ? frame->width - frame->leftMargin : link.width + kSubmenuIndent;
  const auto prompt = LoadPrompt(link);
  const auto text = FormatUnicodeAlloc(u"\u25BA %s", prompt ? prompt.get() : u"");
  lines = 1;
  if (text) WrapTextToWidth(text.get(), width, lines);
  lines = std::max<uint16_t>(lines, 1);
  return EFI_SUCCESS;
}

// Buttons

[[nodiscard]] EFI_STATUS ButtonDraw(SetupControl& button) { return DrawWidePrompt(button); }

[[nodiscard]] EFI_STATUS ResetButtonControlHandleInput(ResetButtonControl& button, InputAction& action) {
  if (!AcceptsInput(button) || !IsActivation(button, action)) return EFI_UNSUPPORTED;
  const auto* opcode = reinterpret_cast<const EFI_IFR_RESET_BUTTON*>(button.record.opcode);
  if (opcode->Header.OpCode == EFI_IFR_RESET_BUTTON_OP)
    LogIfFailed(LoadPageDefaults(button.record, opcode->DefaultId), u"LoadPageDefaults");
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS ActionButtonControlHandleInput(ActionButtonControl& button, InputAction& action) {
  const ControlRecord record = button.record;
  if (action.kind == InputKind::Tick) {
    if (button.refreshCountdown == 0 || --button.refreshCountdown > 0) return EFI_UNSUPPORTED;
    button.refreshCountdown = record.RefreshInterval();
    if (record.IsInteractive() && GetEnclosingEqIdValue(record.condition, record.opcode) == kPolledActionValue) {
      return CallActionControlCallback(record, record.questionId);
    }
    return EFI_UNSUPPORTED;
  }
  if (!AcceptsInput(button) || !IsActivation(button, action)) return EFI_UNSUPPORTED;
  if (record.flags & kControlResetRequired) SetResetOnExit(ResetReason::SettingNeedsReset);
  IgnoreStatus(RouteActionConfig(&record),
               "the driver reports its own failures; the browser goes on as the standard has it");
  if (record.IsInteractive()) {
    SaveControlOldValue(&record);
    IgnoreStatus(CallControlCallback(record, record.questionId, CallbackKind::Change),
                 "the driver reports its own failures; the browser goes on as the standard has it");
  }
  return EFI_SUCCESS;
}

}  // namespace

constinit SetupControl::Methods SetupControl::Class = [] {
  auto methods = InheritMethods<SetupControl>();
  methods.Initialize = Method<SetupControlInitialize>;
  methods.SetFocus = StoreFocusIfUsable;
  methods.GetHeight = Method<SetupControlGetHeight>;
  return methods;
}();

constinit LabelControl::Methods LabelControl::Class = [] {
  auto methods = InheritMethods<LabelControl>();
  methods.Draw = Method<LabelControlDraw>;
  methods.HandleInput = Method<LabelControlHandleInput>;
  return methods;
}();

constinit TextControl::Methods TextControl::Class = [] {
  auto methods = InheritMethods<TextControl>();
  methods.Initialize = Method<TextControlInitialize>;
  methods.Draw = Method<TextControlDraw>;
  methods.SetFocus = Decline;
  methods.GetHeight = Method<TextControlGetHeight>;
  methods.SetTexts = TextControlSetTexts;
  return methods;
}();

constinit SubmenuControl::Methods SubmenuControl::Class = [] {
  auto methods = InheritMethods<SubmenuControl>();
  methods.Initialize = Method<SubmenuControlInitialize>;
  methods.Draw = Method<SubmenuControlDraw>;
  methods.HandleInput = Method<SubmenuControlHandleInput>;
  methods.GetHeight = Method<SubmenuControlGetHeight>;
  return methods;
}();

constinit ResetButtonControl::Methods ResetButtonControl::Class = [] {
  auto methods = InheritMethods<ResetButtonControl>();
  methods.Draw = Method<ButtonDraw>;
  methods.HandleInput = Method<ResetButtonControlHandleInput>;
  return methods;
}();

constinit ActionButtonControl::Methods ActionButtonControl::Class = [] {
  auto methods = InheritMethods<ActionButtonControl>();
  methods.Draw = Method<ButtonDraw>;
  methods.HandleInput = Method<ActionButtonControlHandleInput>;
  return methods;
}();
