// CElement: its life, its children and its listeners.
#include "gui/element/element.h"
#include "gui/widget/widget.h"

CElement::~CElement() {
  if (delegate_) delegate_->RevokeWeakRefs();
  if (layout_) layout_->ForgetAll();
  layout_ = nullptr;
  while (CElement* child = firstChild_) {
    Unlink(*child);
    child->SetParent(nullptr);
    child->Release();
  }
  SetDelegate(nullptr);
}

void CElement::SetDelegate(CWidget* widget) {
  if (widget == delegate_) return;
  if (widget) widget->SetElement(*this);
  delete std::exchange(delegate_, widget);
}

bool CElement::IsInside(const CElement& ancestor) const {
  const CElement* element = this;
  while (element && element != &ancestor) element = element->parent_;
  return element != nullptr;
}

CElement* CElement::FindById(uint32_t id) {
  if (id_ == id) return this;
  for (CElement* child = firstChild_; child; child = child->nextSibling_) {
    if (CElement* found = child->FindById(id)) return found;
  }
  return nullptr;
}

void CElement::AdoptNewChild(CElement& child) {
  child.color_ = color_;
  AddChild(child);
  child.SetFillColor(gfx::kTransparent);
}

void CElement::AddChild(CElement& child) {
  if (IsInside(child)) return;
  child.AddRef();
  child.RemoveFromParent();
  Link(child, nullptr);
  child.SetParent(this);
  if (child.alignedWithin_) MarkAligned();
  child.UpdateAbsolutePositions();
  child.InvalidateSubtree();
  child.SchedulePaint();
}

void CElement::RemoveChild(CElement& child) {
  if (child.parent_ != this) return;
  const auto parentsReference = Ref<CElement>::Adopt(&child);
  child.InvalidateSubtree();
  ForgetCurrentChildIn(child);
  Unlink(child);
  child.SetParent(nullptr);
  if (const Ref layout = layout_) {
    layout->Forget(child);
    layout->ChildRemoved(*this, child);
  }
}

void CElement::RemoveFromParent() {
  if (parent_) parent_->RemoveChild(*this);
}

void CElement::SetParent(CElement* parent) {
  parent_ = parent;
  const bool followsContent = parent && parent->contentAnchor_ && !anchor_ && !anchorToParent_;
  anchor_ = followsContent ? parent->contentAnchor_.get() : parent;
}

void CElement::ForgetCurrentChildIn(const CElement& subtree) {
  for (CElement* element = this; element; element = element->parent_) {
    if (element->currentChild_ && element->currentChild_->IsInside(subtree)) element->currentChild_ = nullptr;
  }
}

// Null for `before` is the top of the list.
void CElement::Link(CElement& child, CElement* before) {
  child.nextSibling_ = before;
  child.prevSibling_ = before ? before->prevSibling_ : lastChild_;
  (child.prevSibling_ ? child.prevSibling_->nextSibling_ : firstChild_) = &child;
  (before ? before->prevSibling_ : lastChild_) = &child;
}

void CElement::Unlink(CElement& child) {
  (child.prevSibling_ ? child.prevSibling_->nextSibling_ : firstChild_) = child.nextSibling_;
  (child.nextSibling_ ? child.nextSibling_->prevSibling_ : lastChild_) = child.prevSibling_;
  child.prevSibling_ = child.nextSibling_ = nullptr;
}

void CElement::MoveChild(CElement& child, CElement* before) {
  if (child.parent_ != this || &child == before || child.nextSibling_ == before) return;
  Unlink(child);
  Link(child, before);
  child.InvalidateSubtree();
}

void CElement::BringChildToFront(CElement& child) { MoveChild(child, nullptr); }

void CElement::SendChildToBack(CElement& child) { MoveChild(child, firstChild_); }

void CElement::BringToFront() {
  if (parent_) parent_->BringChildToFront(*this);
  NotifyChange(ChangeMask::Raised);
}

void CElement::SendToBack() {
  if (parent_) parent_->SendChildToBack(*this);
}

void CElement::RelinkChildren(std::span<CElement* const> order) {
  CElement* firstUnplaced = firstChild_;
  for (CElement* child : order) {
    if (child && child == firstUnplaced)
      firstUnplaced = child->nextSibling_;
    else if (child)
      MoveChild(*child, firstUnplaced);
  }
}

bool CElement::AddChangeListener(CUpdateListener& listener, ChangeMask mask) {
  return subscriptions_.Append({Ref(&listener), mask});
}

void CElement::RemoveChangeListener(CUpdateListener& listener) {
  subscriptions_.RemoveIf([&](const Subscription& entry) { return entry.listener.get() == &listener; });
}

void CElement::NotifyChange(ChangeMask change) {
  for (const Subscription& entry : subscriptions_) {
    if (SharesBit(entry.mask, change)) entry.listener->MarkDirty();
  }
}
