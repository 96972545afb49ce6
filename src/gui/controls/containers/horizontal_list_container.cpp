/*
 * Steers the focus along a sideways list and scrolls to follow it. Arrow notifications from the
 * children are turned into keys, so both ways in end in OnKey and share its rules for the ends.
 * Scrolling comes before the focus change, whose callbacks may destroy the target.
 */
#include "gui/controls/containers/horizontal_list_container.h"

void CHorizontalListContainer::ApplyAttributes(AttributeList attributes) {
  CListContainer::ApplyAttributes(attributes);
  for (const ATTRIBUTE_RECORD& attribute : attributes) {
    if (attribute.id == Attr::ActivateOnMove) activateOnMove_ = attribute.Flag();
    if (attribute.id == Attr::StopAtEnds) atEnd_ = attribute.Flag() ? AtEnd::Stop : AtEnd::Wrap;
  }
}

bool CHorizontalListContainer::OnKey(ActionCode action) {
  // Focus callbacks may release the list while the key is still being handled.
  const Ref keepAlive(this);
  switch (action) {
    case ACTION_LEFT:
    case ACTION_UP:
      if (StepFocus(FocusStep::Previous)) return true;
      // Up is reported as Left too, since both mean a step back.
      if (atEnd_ == AtEnd::Stop) GetElement().NotifyAncestor(Notification::Left);
      return false;
    case ACTION_RIGHT:
    case ACTION_DOWN: return StepFocus(FocusStep::Next);
    case ACTION_HOME:
      if (!FocusRegistered(FocusEntry::FirstEnabled)) return false;
      // The first child may not be focusable. It is shown all the same, so that Home scrolls to
      // the very start.
      Reveal(items_->GetFirstChild(), Pace::Slide);
      return true;
    case ACTION_END: return FocusRegistered(FocusEntry::LastEnabled);
    default: return false;
  }
}

bool CHorizontalListContainer::StepFocus(FocusStep step) {
  const WeakRef<CElement> target = FindFocusableBeside(*items_, GetElement().GetCurrentChild(), step, atEnd_);
  Reveal(target, Pace::Slide);
  if (!GiveFocus(target)) return false;
  // The target is tested again because the focus callbacks may have destroyed it.
  if (activateOnMove_ && target) target->OnKey(ACTION_ENTER);
  return true;
}

bool CHorizontalListContainer::FocusRegistered(FocusEntry entry) {
  CElement* target = MoveFocus(entry);
  Reveal(target, Pace::Slide);
  return GiveFocus(target);
}

void CHorizontalListContainer::Notify(Notification code) {
  CElement& element = GetElement();
  switch (code) {
    case Notification::Left: OnKey(ACTION_LEFT); return;
    case Notification::Right: OnKey(ACTION_RIGHT); return;
    case Notification::FocusEntered: RecordFocusPath(element); return element.UpdateHighlight();
    case Notification::RevealFocus: Reveal(gFocusReporter->get(), Pace::AtOnce); [[fallthrough]];
    default: return element.NotifyAncestor(code);
  }
}
