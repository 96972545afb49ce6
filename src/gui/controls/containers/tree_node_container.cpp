#include "gui/controls/containers/tree_node_container.h"

#include <algorithm>

#include "gui/controls/containers/vertical_list_container.h"
#include "gui/controls/layouts/tree_layout.h"
#include "gui/display/screen_metrics.h"
#include "gui/timing/update_queue.h"

namespace {

// Counted from the top right corner of the header: where the icon lights up, and where a click activates the node.
constexpr gfx::IntRect kIconZone{-15, 7, -5, 22};
constexpr gfx::IntRect kActivationZone{-23, 1, 0, 24};

bool IsInZone(const PointerEvent& event, const gfx::IntRect& zone, int32_t headerWidth) {
  const gfx::IntRect scaled{ScaleX(zone.left), ScaleY(zone.top), ScaleX(zone.right), ScaleY(zone.bottom)};
  return scaled.Contains(event.x - headerWidth, event.y);
}

void SetShown(CElement& element, bool shown) {
  element.SetHitTestable(shown);
  element.SetExcludeFromLayout(!shown);
  element.SetVisible(shown);
}

template <class Widget>
Widget* Enclosing(const CElement& element) {
  for (const CElement* ancestor = element.GetParent(); ancestor; ancestor = ancestor->GetParent()) {
    if (Widget* widget = WidgetOf<Widget>(ancestor)) return widget;
  }
  return nullptr;
}

// The first node that can be seen, among `start` and its later or earlier siblings.
CTreeNodeContainer* ShownNodeFrom(const CElement* start, FocusStep step) {
  for (; start; start = step == FocusStep::Next ? start->GetNextSibling() : start->GetPrevSibling()) {
    CTreeNodeContainer* node = WidgetOf<CTreeNodeContainer>(start);
    if (node && start->IsVisible() && start->GetHeight() != 0) return node;
  }
  return nullptr;
}

}  // namespace

bool CTreeNodeContainer::Build() {
  if (!CControl::Build()) return false;
  header_ = CreateWidget<CTreeNodeHeader>(GetContentElement());
  if (!header_ || !BuildHost(MakeRef<CTreeLayout>().get())) return false;
  label_ = CreateWidget<CTextWidget>(*host_);
  if (!label_) return false;

  host_->SetClip(true);
  header_->GetElement().SetHeight(CTreeNodeHeader::Height());
  label_->fontSize = ScaleY(theme::unstyled::kTextSize);
  CElement& text = label_->GetElement();
  text.SetColor(theme::kText);
  text.SetAutoWidth(true);
  text.SetHeight(CTreeNodeHeader::Height());
  return true;
}

void CTreeNodeContainer::ApplyAttributes(AttributeList attributes) {
  CFittedContainer::ApplyAttributes(attributes);
  for (const ATTRIBUTE_RECORD& attribute : attributes) ApplyOwnAttribute(attribute);
  ApplyFont(*label_);
  label_->GetElement().Invalidate();
  UpdateStateColors();
}

void CTreeNodeContainer::ApplyOwnAttribute(const ATTRIBUTE_RECORD& attribute) {
  switch (attribute.id) {
    case Attr::TextAlign: label_->horizontalAlign = attribute.As<TextHAlign>(); break;
    case Attr::TextVAlign: label_->verticalAlign = attribute.As<TextVAlign>(); break;
    case Attr::AutoSize: label_->GetElement().SetAutoSize(attribute.Flag()); break;
    case Attr::TextX: label_->GetElement().SetX(attribute.Int()); break;
    case Attr::Expandable: expandable_ = attribute.Flag(); break;
    case Attr::ArrowExpanded: pictures_.expanded = attribute.Index(); break;
    case Attr::ArrowCollapsed: pictures_.collapsed = attribute.Index(); break;
    case Attr::NodeIcon: pictures_.icon = attribute.Index(); break;
    case Attr::NodeIconHover: pictures_.iconUnderPointer = attribute.Index(); break;
    default: break;
  }
}

void CTreeNodeContainer::SetText(ItemData text) {
  CControl::SetText(std::move(text));
  if (!text_.empty()) label_->SetText(ValueToText(text_, valueKind_).get());
}

void CTreeNodeContainer::SetState(ControlState state) {
  CControl::SetState(state);
  SetShown(GetElement(), IsEnabled() && !ParentNode());
  SetExpanded(false);
}

void CTreeNodeContainer::SetExpanded(bool expanded) {
  expanded_ = expanded;
  for (CElement& child : host_->Children()) {
    const CTreeNodeContainer* node = WidgetOf<CTreeNodeContainer>(&child);
    if (&child != &label_->GetElement() && (!node || node->IsEnabled())) SetShown(child, expanded);
  }
  UpdateStateColors();
  if (expanded) return;
  GetElement().SetCurrentChild(nullptr);
  const CElement* focused = MoveFocus(FocusEntry::Current);
  if (focused && focused->IsInside(*host_)) GiveFocus(&GetElement());
}

void CTreeNodeContainer::UpdateStateColors() {
  CTreeNodeHeader::Appearance look{.imageSet = images_.normal.file.value_or(images_.normal.set)};
  if (focused_ || hovered_) look.bar = focused_ ? theme::tree::kFocusBar : theme::tree::kHoverBar;
  if (expandable_) look.arrow = expanded_ ? pictures_.expanded : pictures_.collapsed;
  if (hovered_ && pictures_.icon != 0 && pictures_.iconUnderPointer != 0) {
    look.icon = pointerOnIcon_ ? pictures_.iconUnderPointer : pictures_.icon;
  }
  header_->Show(look);
}

void CTreeNodeContainer::OnWidthChanged() {
  const CElement* parent = GetElement().GetParent();
  if (!parent) return;
  const int32_t width = parent->GetWidth() - CTreeLayout::Indent();
  for (CElement* part : {&GetContentElement(), &header_->GetElement(), host_}) part->SetWidth(width);
}

void CTreeNodeContainer::OnActivate() {
  if (IsInteractive()) Raise(ItemEvent::Activated);
}

void CTreeNodeContainer::OnClick(const PointerEvent& event) {
  if (event.x <= CTreeLayout::Indent()) {
    if (expandable_) SetExpanded(!expanded_);
  } else if (IsInZone(event, kActivationZone, host_->GetWidth())) {
    OnActivate();
  }
}

void CTreeNodeContainer::OnHoverEnter(const PointerEvent& event) {
  if (!IsEnabled()) return;
  pointerOnIcon_ = IsInZone(event, kIconZone, host_->GetWidth());
  CControl::OnHoverEnter(event);
  UpdateStateColors();
}

void CTreeNodeContainer::OnHoverLeave(const PointerEvent& event) {
  if (!hovered_) return;
  pointerOnIcon_ = false;
  CControl::OnHoverLeave(event);
  UpdateStateColors();
}

void CTreeNodeContainer::OnFocusIn() {
  GetElement().SetCurrentChild(nullptr);  // the focus path ends here
  CControl::OnFocusIn();
  if (CVerticalListContainer* list = EnclosingList()) list->ShowArea(header_->GetElement().GetBounds());
  UpdateStateColors();
  int32_t argument = kRowFocusArgument;
  if (IsInteractive()) Raise(ItemEvent::RowFocused, &argument);
}

void CTreeNodeContainer::OnFocusOut() {
  CControl::OnFocusOut();
  UpdateStateColors();
}

bool CTreeNodeContainer::OnKey(ActionCode action) {
  const Ref keepAlive(this);
  switch (action) {
    case ACTION_LEFT:
    case ACTION_RIGHT:
      if (!expandable_) return CControl::OnKey(action);
      SetExpanded(action == ACTION_RIGHT);
      break;
    case ACTION_UP: StepFocus(FocusStep::Previous); break;
    case ACTION_DOWN: StepFocus(FocusStep::Next); break;
    case ACTION_PAGE_UP: TurnPage(FocusStep::Previous); break;
    case ACTION_PAGE_DOWN: TurnPage(FocusStep::Next); break;
    case ACTION_TAB: return CControl::OnKey(action);
    case ACTION_ENTER: OnActivate(); break;
    default: return false;
  }
  return true;
}

void CTreeNodeContainer::Notify(Notification code) {
  switch (code) {
    case Notification::FocusChainChanged: return RestoreFocusChain(GetElement());
    case Notification::Up:
    case Notification::Down: OnKey(KeyOf(code)); return;
    case Notification::RevealFocus:
    case Notification::Tab: return GetElement().NotifyAncestor(code);
    case Notification::Collapse: return SetExpanded(false);
    case Notification::Expand: return SetExpanded(true);
    case Notification::FocusEntered: return RecordFocusPath(GetElement());
    case Notification::Repaint: return GetElement().Invalidate();
    default: return;
  }
}

CTreeNodeContainer* CTreeNodeContainer::ParentNode() const { return Enclosing<CTreeNodeContainer>(GetElement()); }

CVerticalListContainer* CTreeNodeContainer::EnclosingList() const {
  return Enclosing<CVerticalListContainer>(GetElement());
}

CTreeNodeContainer* CTreeNodeContainer::PreviousNode() const {
  CTreeNodeContainer* node = ShownNodeFrom(GetElement().GetPrevSibling(), FocusStep::Previous);
  if (!node) return ParentNode();
  while (CTreeNodeContainer* last = ShownNodeFrom(node->host_->GetLastChild(), FocusStep::Previous)) node = last;
  return node;
}

CTreeNodeContainer* CTreeNodeContainer::NextNode() const {
  CTreeNodeContainer* next = ShownNodeFrom(host_->GetFirstChild(), FocusStep::Next);
  for (const CTreeNodeContainer* node = this; node && !next; node = node->ParentNode()) {
    next = ShownNodeFrom(node->GetElement().GetNextSibling(), FocusStep::Next);
  }
  return next;
}

// Returns the node that took the focus; null when none did.
CTreeNodeContainer* CTreeNodeContainer::StepFocus(FocusStep step) {
  const WeakRef<CTreeNodeContainer> node = step == FocusStep::Next ? NextNode() : PreviousNode();
  if (node) GiveFocus(&node->GetElement());
  return node && node->IsFocused() ? node.get() : nullptr;
}

// Steps until the list has scrolled by its height, or as far as it can.
void CTreeNodeContainer::TurnPage(FocusStep step) {
  const Ref list(EnclosingList());
  if (!list) return;
  const CScrollViewport& viewport = list->GetViewport();
  const CElement& items = *list->GetChildHost();
  const int32_t page = viewport.GetElement().GetHeight();
  const bool down = step == FocusStep::Next;
  const int32_t goal = viewport.GetRange().y.Clamp(items.GetY() + (down ? -page : page));
  for (WeakRef<CTreeNodeContainer> node = this; node && (down ? items.GetY() > goal : items.GetY() < goal);) {
    node = node->StepFocus(step);
    CUpdateQueue::GetInstance().Flush();
  }
}
