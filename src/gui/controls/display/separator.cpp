#include "gui/controls/display/separator.h"

bool CSeparator::Build() {
  if (!CControl::Build()) return false;
  line_ = CreateWidget<CLineWidget>(GetContentElement());
  return line_ != nullptr;
}

void CSeparator::ApplyAttributes(AttributeList attributes) {
  CControl::ApplyAttributes(attributes);
  line_->GetElement().SetColor(textColors_.normal != 0 ? textColors_.normal : theme::kText);
}

void CSeparator::OnWidthChanged() {
  CControl::OnWidthChanged();
  line_->GetElement().SetWidth(GetContentElement().GetWidth());
}

void CSeparator::OnHeightChanged() {
  CControl::OnHeightChanged();
  line_->GetElement().SetHeight(theme::kSeparatorThickness);
}
