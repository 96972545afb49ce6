#include "gui/controls/containers/fitted_container.h"

#include "gui/display/screen_metrics.h"
#include "gui/element/member_listener.h"

bool CFittedContainer::BuildHost(CMeasuringLayout* layout) {
  host_ = layout ? CElement::Create(GetContentElement()) : nullptr;
  if (!host_) return false;
  layout_ = layout;
  host_->SetLayout(layout);
  return true;
}

void CFittedContainer::ApplyAttributes(AttributeList attributes) {
  CControl::ApplyAttributes(attributes);
  layout_->SetLeftMargin(ScaleX(container_.left));
  layout_->SetTopMargin(ScaleY(container_.top));
  layout_->SetColumnGap(ScaleX(container_.columnGap));
  layout_->SetRowGap(ScaleY(container_.rowGap));
  host_->Relayout();
  if (GetElement().GetAutoHeight() && !followsLayout_) {
    followsLayout_ = Listen(*host_, ChangeMask::LaidOut, *this, &CFittedContainer::OnHeightChanged);
  }
  OnHeightChanged();
}

// Sets nothing that has not changed: a new height lays the enclosing list out.
void CFittedContainer::OnHeightChanged() {
  const CElement& element = GetElement();
  const int32_t height = followsLayout_ && element.GetAutoHeight() ? layout_->GetContentHeight()
                                                                   : element.GetHeight() - 2 * contentOffsetY_;
  for (CElement* part : {host_, &GetContentElement()}) {
    if (part->GetHeight() != height) part->SetHeight(height);
  }
}
