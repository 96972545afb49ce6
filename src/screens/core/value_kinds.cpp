// Which control edits which kind of question.
#include "screens/core/item_values.h"
#include "screens/engine_pages/engine_rows.h"

namespace {

struct ValueShape {
  ControlType control;
  ItemType type;
  ValueKind kind;
  ValueStyle style;
  RowKey key;
  bool activatable;
};

// clang-format off
constexpr ValueShape kShapes[] = {
    {ControlType::Reference,   ItemType::Label,        ValueKind::Text,       ValueStyle::Text,    kButtonPrompt,  true},
    {ControlType::Action,      ItemType::Label,        ValueKind::Text,       ValueStyle::Text,    kButtonPrompt,  true},
    {ControlType::EngineEntry, ItemType::Label,        ValueKind::Text,       ValueStyle::Text,    kPlainPrompt,   false},
    {ControlType::Text,        ItemType::Label,        ValueKind::Text,       ValueStyle::None,    kTextValue,     false},
    {ControlType::Date,        ItemType::DatePicker,   ValueKind::Date,       ValueStyle::Text,    kDateValue,     true},
    {ControlType::Time,        ItemType::TimePicker,   ValueKind::Time,       ValueStyle::Text,    kTimeValue,     true},
    {ControlType::OneOf,       ItemType::OptionBox,    ValueKind::OptionText, ValueStyle::Options, kOneOfValue,    true},
    {ControlType::Checkbox,    ItemType::ToggleSwitch, ValueKind::Flag,       ValueStyle::None,    kCheckboxValue, true},
    {ControlType::Switch,      ItemType::ToggleSwitch, ValueKind::Flag,       ValueStyle::None,    kCheckboxValue, true},
    {ControlType::Numeric,     ItemType::EditBox,      ValueKind::None,       ValueStyle::Number,  kEditValue,     true},
    {ControlType::Password,    ItemType::EditBox,      ValueKind::Password,   ValueStyle::Text,    kPasswordValue, true},
    {ControlType::String,      ItemType::EditBox,      ValueKind::Text,       ValueStyle::Text,    kEditValue,     true},
};
// clang-format on

}  // namespace

bool SetValueItemKind(ITEM_NODE& node, const ControlRecord& control) {
  for (const ValueShape& shape : kShapes) {
    if (shape.control != control.type) continue;
    node.type = shape.type;
    node.valueKind = control.type == ControlType::Numeric ? NumericKindOf(control) : shape.kind;
    node.valueStyle = shape.style;
    node.key = shape.key;
    node.activatable = shape.activatable;
    if (control.type == ControlType::OneOf && node.record) LoadOptionList(*node.record);
    return true;
  }
  return false;
}
