#include "gui/element/layout.h"

#include "gui/element/element.h"

void CLayout::AddChild(CElement& host, CElement& child) {
  Append(child);
  LayOut(host);
}

void CLayout::RemoveChild(CElement& host, CElement&) { LayOut(host); }

void CLayout::BuildFocusChain(CElement& host) {
  if (children_.empty()) return;
  host.RelinkChildren(children_);
  LayOut(host);
}

void CLayout::Append(CElement& child) {
  if (!children_.Contains(&child)) (void)children_.Append(&child);
}
