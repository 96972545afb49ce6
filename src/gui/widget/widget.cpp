#include "gui/widget/widget.h"

bool InstallWidget(CWidget* widget, CElement& parent) {
  CElement* element = widget ? CElement::Create(parent) : nullptr;
  if (!element) {
    delete widget;
    return false;
  }
  element->SetDelegate(widget);
  if (!widget->Build()) {
    parent.RemoveChild(*element);
    return false;
  }
  parent.AddToLayout(*element);
  return true;
}

void CWidget::PassToParent(void (CElement::*handler)(const PointerEvent&), const PointerEvent& event) {
  if (CElement* parent = element_->GetParent()) (parent->*handler)(event);
}

void CWidget::OnPointerDown(const PointerEvent& event) { PassToParent(&CElement::OnPointerDown, event); }
void CWidget::OnPointerUp(const PointerEvent& event) { PassToParent(&CElement::OnPointerUp, event); }
void CWidget::OnPointerCancel(const PointerEvent& event) { PassToParent(&CElement::OnPointerCancel, event); }
void CWidget::OnClick(const PointerEvent& event) { PassToParent(&CElement::OnClick, event); }
void CWidget::OnAuxButton(const PointerEvent& event) { PassToParent(&CElement::OnAuxButton, event); }
void CWidget::OnHoverEnter(const PointerEvent& event) { PassToParent(&CElement::OnHoverEnter, event); }
void CWidget::OnHoverLeave(const PointerEvent& event) { PassToParent(&CElement::OnHoverLeave, event); }
