/*
 * Moves the keyboard focus through the element tree on behalf of the containers. The searches only
 * find a candidate; GiveFocus then sets it, which runs callbacks. On the way back up,
 * gFocusReporter names the child through which the focus came, and each container records it
 * before it puts itself there for the next one.
 */
#include "gui/controls/containers/focus_path.h"

#include "gui/app/application.h"
#include "gui/controls/base/control.h"

CElement* FindFocusableIn(const CElement& host, FocusStep step) {
  return step == FocusStep::Next ? CElement::FindNextFocusable(host.GetFirstChild())
                                 : CElement::FindPrevFocusable(host.GetLastChild());
}

CElement* FindFocusableBeside(const CElement& host, const CElement* current, FocusStep step, AtEnd atEnd) {
  if (!current || !current->IsInside(host)) return FindFocusableIn(host, step);
  // The current child lies deeper when a container in between keeps no record of its own.
  for (; current != &host; current = current->GetParent()) {
    // Each round looks beside an ancestor one level higher, until `host` is reached.
    CElement* found = step == FocusStep::Next ? CElement::FindNextFocusable(current->GetNextSibling())
                                              : CElement::FindPrevFocusable(current->GetPrevSibling());
    if (found) return found;
  }
  return atEnd == AtEnd::Wrap ? FindFocusableIn(host, step) : nullptr;
}

bool GiveFocus(CElement* element) {
  if (element) CApplication::GetInstance().SetFocus(*element);
  return element != nullptr;
}

bool GiveFocusAndReveal(CElement* element) {
  // Setting the focus may destroy the element, so the raw pointer is used again only once the weak
  // one has proved it alive.
  const WeakRef<CElement> target(element);
  if (!GiveFocus(element)) return false;
  if (const CControl* control = ControlOf(target); control && control->IsFocused()) {
    *gFocusReporter = element;
    element->NotifyAncestor(Notification::RevealFocus);
  }
  return true;
}

void RecordFocusPath(CElement& container) {
  // Must be read before the next line overwrites the reporter.
  container.SetCurrentChild(gFocusReporter->get());
  *gFocusReporter = &container;
  container.NotifyAncestor(Notification::FocusEntered);
}

void RestoreFocusChain(CElement& container) {
  CElement* parent = container.GetParent();
  if (parent && parent->GetLayout()) parent->GetLayout()->BuildFocusChain(*parent);
  container.NotifyAncestor(Notification::FocusChainChanged);
}
