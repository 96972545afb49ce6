// Which class of control each item type gets.
#include "gui/controls/buttons/button.h"
#include "gui/controls/buttons/icon_button.h"
#include "gui/controls/choices/check_box.h"
#include "gui/controls/choices/list_box.h"
#include "gui/controls/choices/option_box.h"
#include "gui/controls/choices/toggle_switch.h"
#include "gui/controls/containers/box_container.h"
#include "gui/controls/containers/dialog_container.h"
#include "gui/controls/containers/flow_container.h"
#include "gui/controls/containers/group_container.h"
#include "gui/controls/containers/horizontal_list_container.h"
#include "gui/controls/containers/reorder_list_container.h"
#include "gui/controls/containers/setup_page_container.h"
#include "gui/controls/containers/tree_node_container.h"
#include "gui/controls/containers/vertical_list_container.h"
#include "gui/controls/display/clock.h"
#include "gui/controls/display/icon_carousel.h"
#include "gui/controls/display/image_text.h"
#include "gui/controls/display/label.h"
#include "gui/controls/display/separator.h"
#include "gui/controls/display/spinner.h"
#include "gui/controls/editors/date_picker.h"
#include "gui/controls/editors/edit_box.h"
#include "gui/controls/editors/text_input.h"
#include "gui/controls/editors/time_picker.h"
#include "gui/controls/graphs/fan_curve_graph.h"
#include "gui/controls/graphs/gauge.h"
#include "gui/controls/graphs/scale_slider.h"
#include "gui/controls/graphs/value_bar.h"
#include "gui/display/screen_metrics.h"
#include "screens/core/widgets.h"

namespace {

template <class Control>
CElement* Create(CElement& parent) {
  Control* control = CreateWidget<Control>(parent);
  return control ? &control->GetElement() : nullptr;
}

CElement* CreateLayer(CElement& parent) {
  CElement* layer = CElement::Create(parent);
  if (layer) layer->SetSize(gScreenWidth, gScreenHeight);
  return layer;
}

constexpr std::pair<ItemType, CElement* (*)(CElement&)> kClasses[] = {
    {ItemType::Label, Create<CLabel>},
    {ItemType::Button, Create<CButton>},
    {ItemType::ToggleSwitch, Create<CToggleSwitch>},
    {ItemType::ListBox, Create<CListBox>},
    {ItemType::Image, Create<CImage>},
    {ItemType::EditBox, Create<CEditBox>},
    {ItemType::Layer, CreateLayer},
    {ItemType::OptionBox, Create<COptionBox>},
    {ItemType::ScaleSlider, Create<CScaleSlider>},
    {ItemType::DatePicker, Create<CDatePicker>},
    {ItemType::TimePicker, Create<CTimePicker>},
    {ItemType::ValueBar, Create<CValueBar>},
    {ItemType::ListItem, Create<CListItem>},
    {ItemType::TextInput, Create<CTextInput>},
    {ItemType::Clock, Create<CClock>},
    {ItemType::Gauge, Create<CGauge>},
    {ItemType::ImageText, Create<CImageText>},
    {ItemType::Separator, Create<CSeparator>},
    {ItemType::Spinner, Create<CSpinner>},
    {ItemType::IconCarousel, Create<CIconCarousel>},
    {ItemType::CheckBox, Create<CCheckBox>},
    {ItemType::IconButton, Create<CIconButton>},
    {ItemType::Page, Create<CPageContainer>},
    {ItemType::VerticalList, Create<CVerticalListContainer>},
    {ItemType::HorizontalList, Create<CHorizontalListContainer>},
    {ItemType::Group, Create<CGroupContainer>},
    {ItemType::Box, Create<CBoxContainer>},
    {ItemType::Flow, Create<CFlowContainer>},
    {ItemType::ReorderList, Create<CReorderListContainer>},
    {ItemType::TreeNode, Create<CTreeNodeContainer>},
    {ItemType::FanCurveGraph, Create<CFanCurveGraph>},
    {ItemType::Dialog, Create<CDialogContainer>},
    {ItemType::SetupPage, Create<CKovaSetupPageContainer>},
};

}  // namespace

CElement* CreateItemWidget(ItemType type, CElement& parent) {
  for (const auto& [each, create] : kClasses) {
    if (each == type) return create(parent);
  }
  return nullptr;
}
