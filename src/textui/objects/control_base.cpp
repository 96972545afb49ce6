#include "textui/objects/control_base.h"

#include "forms/questions/conditions.h"

namespace {

[[nodiscard]] EFI_STATUS ControlBaseInitialize(ControlBase& control, const ControlRecord& record) {
  if (const EFI_STATUS status = RootObject::Class.Initialize(control, record); EFI_ERROR(status)) return status;
  if (!record.opcode || !(record.flags & kControlVisible)) return EFI_UNSUPPORTED;
  control.record = record;
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS ControlBaseSetPosition(ControlBase& control, uint16_t column, uint16_t row) {
  control.column = column;
  control.row = row;
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS ControlBaseSetSize(ControlBase& control, uint16_t width, uint16_t height) {
  control.width = width;
  control.height = height;
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS ControlBaseSetColors(ControlBase& control, uint8_t foreground, uint8_t background) {
  if (foreground) control.foreground = foreground;
  if (background) control.background = background;
  return EFI_SUCCESS;
}

}  // namespace

constinit ControlBase::Methods ControlBase::Class = [] {
  auto methods = InheritMethods<ControlBase>();
  methods.Initialize = Method<ControlBaseInitialize>;
  methods.SetFocus = Decline;
  methods.SetPosition = ControlBaseSetPosition;
  methods.SetSize = ControlBaseSetSize;
  methods.SetColors = ControlBaseSetColors;
  methods.GetHeight = Decline;
  return methods;
}();

bool ControlBase::Contains(const TextPointerEvent& pointer) const {
  return pointer.row >= row && pointer.row - row < height && pointer.column >= column &&
         pointer.column - column < width;
}

ControlRecord MakeUpRecord(EFI_HII_HANDLE strings, const IfrOpcode& opcode, ControlType type) {
  return {.handle = strings, .type = type, .flags = kControlVisible, .opcode = &opcode};
}

[[nodiscard]] EFI_STATUS StoreFocus(ControlBase& control, uint8_t focus) {
  control.focus = focus;
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS StoreFirstFocus(ControlBase& control, uint8_t focus) {
  return control.focus && focus ? EFI_SUCCESS : StoreFocus(control, focus);
}

[[nodiscard]] EFI_STATUS StoreFocusIfUsable(ControlBase& control, uint8_t focus) {
  if (focus && EvaluateControlCondition(control.record) != ConditionCode::None) return EFI_UNSUPPORTED;
  return StoreFirstFocus(control, focus);
}
