#include "gui/element/layout.h"

#include "gui/element/element.h"
#include "lib/status_codes.h"

void CLayout::ChildAdded(CElement& host, CElement& child) {
  Append(child);
  LayOut(host);
}

void CLayout::ChildRemoved(CElement& host, CElement&) { LayOut(host); }

void CLayout::BuildFocusChain(CElement& host) {
  if (children_.empty()) return;
  host.RelinkChildren(children_);
  LayOut(host);
}

void CLayout::Append(CElement& child) {
  if (!children_.Contains(&child)) LogIfOutOfMemory(children_.Append(&child), u"Adding a child to a layout");
}
