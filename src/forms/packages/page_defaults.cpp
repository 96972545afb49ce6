#include "forms/packages/page_defaults.h"

#include "forms/config/varstore_access.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/questions/conditions.h"
#include "forms/questions/question_helpers.h"
#include "forms/records/form_tables.h"
#include "forms/variables/default_sets.h"
#include "forms/variables/variable_cache.h"
#include "lib/status_codes.h"

namespace {

bool HasDefaults(const ControlRecord& control) { return control.opcode && control.valueWidth != 0; }

[[nodiscard]] EFI_STATUS Write(VarCacheArray& values, const ControlRecord& control, ByteView value) {
  return CopyVariableBytes(kWriteBytes, values, control.variableIndex, GetQuestionOffset(control), value);
}

[[nodiscard]] EFI_STATUS Set(const ControlRecord& control, ByteView value) {
  return SetVariableValue(control.variableIndex, GetQuestionOffset(control), value.size(), value.data());
}

[[nodiscard]] EFI_STATUS LoadExpressionDefault(const ControlRecord& control, uint16_t defaultId) {
  Vector<uint8_t> value;
  if (!value.Resize(GetControlValueWidth(control))) return EFI_OUT_OF_RESOURCES;
  if (value.empty() || GetExpressionDefault(control, value) == 0) return EFI_SUCCESS;
  if (defaultId == EFI_HII_DEFAULT_CLASS_MANUFACTURING) LogIfFailed(Write(*StdDefaultsCache, control, value), u"Write");
  return Set(control, value);
}

[[nodiscard]] EFI_STATUS LoadControlDefault(const ControlRecord& control, uint16_t defaultId) {
  if (control.flags & kControlExpressionDefault) return LoadExpressionDefault(control, defaultId);
  if (!HasDefaults(control)) return EFI_SUCCESS;
  for (size_t i = control.furtherDefaultCount; i-- > 0;) {
    const ControlRecord::FurtherDefault further = control.FurtherDefaultAt(i);
    if (further.id == defaultId) return Set(control, further.value);
  }
  return EFI_SUCCESS;
}

}  // namespace

[[nodiscard]] EFI_STATUS ApplyControlDefaults(VarCacheArray& image, DefaultKind kind) {
  if (const EFI_STATUS status = ReadAllVariables(image); EFI_ERROR(status)) return status;
  for (const PageRecord* page : Pages()) {
    for (const ControlRecord* control : PageControls(*page)) {
      const uint32_t index = control->variableIndex;
      if (!HasDefaults(*control) || UsesVariableServices(index, Variables()[index])) continue;
      const ByteView value =
          kind == DefaultKind::Manufacturing ? control->ManufacturingDefault() : control->StandardDefault();
      if (const EFI_STATUS status = Write(image, *control, value); EFI_ERROR(status)) return status;
    }
  }
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS LoadPageDefaults(const ControlRecord& button, uint16_t defaultId) {
  const PageRecord* page = FindPage(button.pageId);
  if (!page || !page->IsPresent()) return EFI_UNSUPPORTED;
  EFI_STATUS result = EFI_SUCCESS;
  for (const ControlRecord* control : PageControls(*page)) {
    if (const EFI_STATUS status = LoadControlDefault(*control, defaultId); EFI_ERROR(status)) result = status;
  }
  return result;
}

void SeedPageDefaults(const PageRecord& page, std::span<const uint32_t> freshVariables) {
  for (const ControlRecord* control : PageControls(page)) {
    if (!HasDefaults(*control) || IsListVariable(control->variableIndex)) continue;
    LogIfFailed(Write(*MfgDefaultsCache, *control, control->ManufacturingDefault()), u"Write");
    LogIfFailed(Write(*StdDefaultsCache, *control, control->StandardDefault()), u"Write");
    if (std::binary_search(freshVariables.begin(), freshVariables.end(), control->variableIndex)) {
      LogIfFailed(Write(*VariableCache, *control, control->StandardDefault()), u"Write");
    }
  }
}
