#include "screens/core/style_table.h"

#include "gui/display/screen_metrics.h"
#include "lib/status_codes.h"

namespace {

// The lengths that reach a control in pixels of the screen. The containers scale theirs themselves.
constexpr Attr kHorizontalLengths[] = {Attr::X,
                                       Attr::Width,
                                       Attr::MarginX,
                                       Attr::TextX,
                                       Attr::TextRightMargin,
                                       Attr::IconSize,
                                       Attr::LabelWidth,
                                       Attr::FixedHeight,
                                       Attr::PlotOffsetX,
                                       Attr::PlotOffsetY,
                                       Attr::CaptionX,
                                       Attr::CaptionY,
                                       Attr::DropButtonWidth,
                                       Attr::PickerFieldWidth,
                                       Attr::ColumnStart,
                                       Attr::ColumnEnd};
constexpr Attr kVerticalLengths[] = {Attr::Y,        Attr::Height,           Attr::MarginY,
                                     Attr::FontSize, Attr::DropButtonHeight, Attr::PickerFieldHeight};

ATTRIBUTE_RECORD Scaled(const ATTRIBUTE_RECORD& attribute) {
  const auto isIn = [&](std::span<const Attr> ids) {
    return std::find(ids.begin(), ids.end(), attribute.id) != ids.end();
  };
  if (isIn(kHorizontalLengths)) return {attribute.id, ScaleX(attribute.Int())};
  if (isIn(kVerticalLengths)) return {attribute.id, ScaleY(attribute.Int())};
  return attribute;
}

void FreeAttributeList(ITEM_NODE& node) { node.attributes.Clear(); }

void BuildAttributeList(ITEM_NODE& node, const STYLE_ENTRY& style) {
  FreeAttributeList(node);
  if (!node.attributes.Reserve(style.base.size() + style.own.size())) return;
  for (const ATTRIBUTE_RECORD& attribute : style.base) AppendItemAttribute(node, attribute);
  for (const ATTRIBUTE_RECORD& attribute : style.own) AppendItemAttribute(node, attribute);
}

}  // namespace

void ApplyStyleTable(ITEM_NODE& root, StyleTable table) {
  ForEachItem(root, [table](ITEM_NODE& node) {
    node.dirty = DirtyLevel::Value;
    const auto style =
        std::find_if(table.begin(), table.end(), [&](const STYLE_ENTRY& each) { return each.key == node.key; });
    if (style != table.end()) BuildAttributeList(node, *style);
  });
}

void AppendItemAttribute(ITEM_NODE& node, const ATTRIBUTE_RECORD& attribute) {
  LogIfOutOfMemory(node.attributes.Append(Scaled(attribute)), u"Adding an item's attribute");
}

Ref<ITEM_NODE> BuildScreen(std::span<const ITEM_TABLE_ENTRY> items, StyleTable styles) {
  const Ref<ITEM_NODE> root = BuildItemTree(items);
  if (root) ApplyStyleTable(*root, styles);
  return root;
}
