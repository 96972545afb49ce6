// CElement: hit tests, events and the search for the focus.
#include "gui/element/element.h"
#include "gui/widget/widget.h"

namespace {

// The handler may remove the element, so the element and its delegate are held until it returns.
template <class Result, class... Parameters, class... Arguments>
Result CallDelegate(CElement& element, Result (CWidget::*handler)(Parameters...), const Arguments&... arguments) {
  const Ref delegate(element.GetDelegate());
  // Without a delegate the result is Result(): false for OnKey, so the key counts as not handled,
  // and 0 for the hooks that return a number.
  return delegate ? (delegate.get()->*handler)(arguments...) : Result();
}

// The element itself, if it has one.
CElement* NearestWithDelegate(CElement* element) {
  while (element && !element->GetDelegate()) element = element->GetParent();
  // Null when nothing up to the top of the tree has a delegate, or when the search began with
  // null.
  return element;
}

}  // namespace

CElement* CElement::HitTest(int32_t x, int32_t y, bool wantHitTestable) {
  const bool inside = ContainsPoint(x, y);
  // Only a clipping element rules out its children by its own bounds. Without a clip, a child that
  // reaches beyond its parent can still be hit.
  if (!visible_ || (clip_ && !inside)) return nullptr;
  // From the last child to the first, because the last lies on top.
  for (CElement* child = lastChild_; child; child = child->prevSibling_) {
    CElement* hit = child->HitTest(x, y, wantHitTestable);
    // A child that does not qualify is passed over and the siblings below it are tried. The return
    // after the loop does not check the element itself; that check is made here, in the parent's
    // call.
    if (hit && (!wantHitTestable || hit->hitTestable_)) return hit;
  }
  return inside ? this : nullptr;
}

void CElement::Bubble(PointerHandler handler, const PointerEvent& event) {
  // The event is handed on unchanged, and is dropped when no element on the way up has a delegate.
  if (CElement* receiver = NearestWithDelegate(this)) CallDelegate(*receiver, handler, event);
}

void CElement::OnPointerDown(const PointerEvent& event) { Bubble(&CWidget::OnPointerDown, event); }
void CElement::OnPointerUp(const PointerEvent& event) { Bubble(&CWidget::OnPointerUp, event); }
void CElement::OnPointerCancel(const PointerEvent& event) { Bubble(&CWidget::OnPointerCancel, event); }
void CElement::OnHoverEnter(const PointerEvent& event) { Bubble(&CWidget::OnHoverEnter, event); }
void CElement::OnHoverLeave(const PointerEvent& event) { Bubble(&CWidget::OnHoverLeave, event); }

void CElement::OnClick(const PointerEvent& event) { CallDelegate(*this, &CWidget::OnClick, event); }
void CElement::OnAuxButton(const PointerEvent& event) { CallDelegate(*this, &CWidget::OnAuxButton, event); }
void CElement::OnPointerDrag(const PointerEvent& event) { CallDelegate(*this, &CWidget::OnPointerDrag, event); }
bool CElement::OnKey(ActionCode action) { return CallDelegate(*this, &CWidget::OnKey, action); }
void CElement::OnTimer(uint32_t id) { CallDelegate(*this, &CWidget::OnTimer, id); }
void CElement::FocusIn() { CallDelegate(*this, &CWidget::OnFocusIn); }
void CElement::FocusOut() { CallDelegate(*this, &CWidget::OnFocusOut); }
void CElement::OnPointerHook(const PointerEvent& event) { CallDelegate(*this, &CWidget::OnPointerHook, event); }
uintptr_t CElement::DelegateHook1() { return CallDelegate(*this, &CWidget::DelegateHook1); }
void CElement::DelegateHook2() { CallDelegate(*this, &CWidget::DelegateHook2); }
uintptr_t CElement::DelegateHook3() { return CallDelegate(*this, &CWidget::DelegateHook3); }
void CElement::DelegateHook4() { CallDelegate(*this, &CWidget::DelegateHook4); }
void CElement::NotifyDelegate(Notification code) { CallDelegate(*this, &CWidget::Notify, code); }

void CElement::NotifyAncestor(Notification code) {
  // The search starts at the parent, so the element's own delegate is not told.
  if (CElement* ancestor = NearestWithDelegate(parent_)) ancestor->NotifyDelegate(code);
}

void CElement::NotifySubtree(Notification code) {
  // The delegate may remove this element while it is notified, and the children are still walked
  // afterwards.
  const Ref keepAlive(this);
  NotifyDelegate(code);
  // The range is built after the delegate has run, so children it has just added are notified too.
  for (CElement& child : Children()) child.NotifySubtree(code);
}

CElement* CElement::FindNextFocusable(CElement* start) { return FindFocusable(start, true); }

CElement* CElement::FindPrevFocusable(CElement* start) { return FindFocusable(start, false); }

CElement* CElement::FindFocusable(CElement* start, bool forward) {
  // Looks at an element, then inside it, then at its next sibling in the given direction. It does
  // not climb, so the siblings of the parent of `start` are not searched.
  for (CElement* element = start; element; element = forward ? element->nextSibling_ : element->prevSibling_) {
    // A hidden element is skipped with all it contains, whereas one that is merely disabled or not
    // focusable is still searched inside.
    if (!element->visible_) continue;
    if (element->delegate_ && element->focusable_ && element->enabled_) return element;
    CElement* const edgeChild = forward ? element->firstChild_ : element->lastChild_;
    // The current descendant goes first, so the search returns to where the focus was. That pass
    // covers only it and its siblings further on; the pass from the edge child takes in the rest.
    // A null start ends at once.
    for (CElement* inner : {element->CurrentDescendant(), edgeChild}) {
      if (CElement* found = FindFocusable(inner, forward)) return found;
    }
  }
  return nullptr;
}

// Following a current child that is no descendant could go round for ever.
CElement* CElement::CurrentDescendant() const {
  // IsInside counts an element as inside itself, hence the separate test. Each step therefore
  // leads strictly deeper, and the chains built on it come to an end.
  return currentChild_ && currentChild_ != this && currentChild_->IsInside(*this) ? currentChild_.get() : nullptr;
}

const CElement& CElement::GetFocusPathEnd() const {
  const CElement* next = CurrentDescendant();
  return next ? next->GetFocusPathEnd() : *this;
}

void CElement::UpdateHighlight() {
  if (!highlightFollowsFocus_) return;
  const Ref keepAlive(this);
  // The field is cleared before the old element's widget is called, so a nested call does not find
  // the old highlight again.
  if (CElement* previous = std::exchange(highlight_, nullptr)) previous->ShowHighlight(false);
  // Each step overwrites the last: with current children A, B and C in a chain, C stays. Without a
  // current child nothing is highlighted.
  for (CElement* next = CurrentDescendant(); next; next = next->CurrentDescendant()) highlight_ = next;
  if (highlight_) highlight_->ShowHighlight(true);
}

void CElement::ShowHighlight(bool on) {
  // Set before the call, so the widget can read the new state from IsHighlighted.
  highlighted_ = on;
  CallDelegate(*this, &CWidget::UpdateHighlight);
}
