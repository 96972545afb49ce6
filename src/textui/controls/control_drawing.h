// What the setup controls share in drawing, input and reporting.
#pragma once

#include <optional>

#include "textui/controls/setup_controls.h"
#include "textui/message_calls.h"

// The engine's own statements keep their prompt and help in the second and third word of their opcode.
EFI_STRING_ID MadeUpOpcodeWord(const ControlBase& control, size_t word);
// Null when the string cannot be found.
PoolPtr<CHAR16> LoadPrompt(const ControlBase& control);
// On one row cut with "..." to the width, or wrapped over the rows.
void DrawTextInCell(UINTN column, UINTN row, UINTN width, UINTN rows, const CHAR16* text, uint8_t attribute);
// Empty when the control is hidden; else the foreground to draw in, which is dark grey for a greyed-out control.
std::optional<uint8_t> ShownForeground(const ControlBase& control, uint8_t foreground);
// Blanks the control and draws its prompt in the label column.
void DrawLabelPrompt(const SetupControl& control, uint8_t shownForeground);
EFI_STATUS DrawResult(const ControlBase& control);
void MarkControlDirty(const ControlBase& control);

// The question's value from the cache, at most 8 bytes of it.
uint64_t ReadQuestionValue(const ControlBase& control, UINTN width);

// For the GetHeight slot of controls that never wrap.
EFI_STATUS OneLineHigh(ControlBase& control, const FrameExtent* frame, uint16_t& lines);

// Whether the control takes keys and clicks at all.
bool AcceptsInput(const ControlBase& control);
bool IsActivation(const ControlBase& control, const InputAction& action);
// Counts one tick down, and re-reads the value when the interval runs out. EFI_UNSUPPORTED declines the tick.
EFI_STATUS CountRefreshDown(SetupControl& control);
// The same, but gives what re-reading the value gave.
EFI_STATUS RefreshIfDue(SetupControl& control);

// Hands the new value to the frame, and then to the question's driver. Gives the control as it is afterwards: a driver
// may have rebuilt the page, and then the control is found again or, when it is gone, null.
SetupControl* ReportValue(SetupControl& control, const void* value, uint32_t width,
                          ObjectCallbackKind kind = ObjectCallbackKind::ValueChanged);
// Shows one of the engine's fixed messages with an Ok button.
void ShowEngineNotice(EngineMessage message);
