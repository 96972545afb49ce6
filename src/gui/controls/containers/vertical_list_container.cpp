#include "gui/controls/containers/vertical_list_container.h"

#include "gui/element/member_listener.h"
#include "gui/timing/update_queue.h"
#include "platform/scope_exit.h"

namespace {

// Positions beyond any range.
constexpr int32_t kTop = INT32_MAX;
constexpr int32_t kBottom = INT32_MIN;

}  // namespace

bool CVerticalListContainer::Build() {
  return CListContainer::Build() &&
         Listen(*items_, ChangeMask::Y | ChangeMask::Size, *this, &CVerticalListContainer::HideCutItems);
}

void CVerticalListContainer::OnHeightChanged() {
  CListContainer::OnHeightChanged();
  HideCutItems();
}

// The item on the way to the focus is never hidden, so that the focus stays in sight.
void CVerticalListContainer::HideCutItems() {
  const gfx::IntRect window = GetViewport().GetElement().GetBounds();
  const CElement* focused = GetElement().GetCurrentChild();
  for (CElement& item : items_->Children()) {
    const gfx::IntRect bounds = item.GetBounds();
    const bool cut = (bounds.top < window.top && bounds.bottom > window.top) ||
                     (bounds.top < window.bottom && bounds.bottom > window.bottom);
    const bool fits = bounds.Height() <= window.Height();
    const bool holdsFocus = focused && focused->IsInside(item);
    item.SetAlpha(cut && fits && !holdsFocus ? 0 : gfx::kOpaque);
  }
}

bool CVerticalListContainer::OnKey(ActionCode action) {
  const Ref keepAlive(this);
  switch (action) {
    case ACTION_UP:
      if (!GetElement().GetCurrentChild()) return true;
      StepFocus(FocusStep::Previous);
      return false;
    case ACTION_DOWN:
      if (GetElement().GetCurrentChild()) StepFocus(FocusStep::Next);
      return true;
    case ACTION_PAGE_UP: TurnPage(FocusStep::Previous); return true;
    case ACTION_PAGE_DOWN: TurnPage(FocusStep::Next); return true;
    case ACTION_HOME: GoToEnd(FocusStep::Previous); return true;
    case ACTION_END: GoToEnd(FocusStep::Next); return true;
    default:
      if (action == kActionShowLastItem) ShowLastItem();
      return action == kActionShowLastItem;
  }
}

void CVerticalListContainer::StepFocus(FocusStep step) {
  CElement* target = FindFocusableBeside(*items_, GetElement().GetCurrentChild(), step, AtEnd::Stop);
  if (!target) return GoToEnd(step);  // shows the rows beyond the last one that can be focused
  Reveal(target, Pace::Slide);
  GiveFocus(target);
}

void CVerticalListContainer::GoToEnd(FocusStep end) {
  ScrollTo(end == FocusStep::Next ? kBottom : kTop, Pace::Slide);
  GiveFocus(FindFocusableIn(*items_, Opposite(end)));
}

void CVerticalListContainer::ShowLastItem() {
  CUpdateQueue::GetInstance().Flush();  // a row that was just added may not have its height yet
  ScrollTo(kBottom, Pace::Slide);
  const Ref last(FindFocusableIn(*items_, FocusStep::Previous));
  if (!last || last.get() == MoveFocus(FocusEntry::Current)) return;
  const ScopedValue showing(showingLastItem_, true);
  last->FocusIn();
  last->FocusOut();
}

void CVerticalListContainer::TurnPage(FocusStep step) {
  const int32_t before = items_->GetY();
  ScrollTo(step == FocusStep::Next ? before - PageLength(step) : before + PageLength(step), Pace::AtOnce);
  if (items_->GetY() != before) GiveFocus(FindFocusableInView(step));
}

// The window's height, less what it takes for the item that the leading edge cuts to be seen whole on the new page.
int32_t CVerticalListContainer::PageLength(FocusStep step) const {
  const gfx::IntRect window = GetViewport().GetElement().GetBounds();
  const int32_t edge = step == FocusStep::Next ? window.bottom : window.top;
  for (const CElement& item : items_->Children()) {
    const gfx::IntRect bounds = item.GetBounds();
    if (!item.IsVisible() || bounds.top >= edge || bounds.bottom <= edge) continue;
    const int32_t length = step == FocusStep::Next ? bounds.top - window.top : window.bottom - bounds.bottom;
    if (length > 0) return length;
  }
  return window.Height();
}

// Of those that are wholly in the window, the one that lies furthest in the direction of the step.
CElement* CVerticalListContainer::FindFocusableInView(FocusStep step) const {
  const gfx::IntRect window = GetViewport().GetElement().GetBounds();
  CElement* candidate = FindFocusableIn(*items_, Opposite(step));
  while (candidate) {
    const gfx::IntRect bounds = candidate->GetBounds();
    if (bounds.top >= window.top && bounds.bottom <= window.bottom) break;
    candidate = FindFocusableBeside(*items_, candidate, Opposite(step), AtEnd::Stop);
  }
  return candidate;
}

void CVerticalListContainer::Notify(Notification code) {
  CElement& element = GetElement();
  switch (code) {
    case Notification::Up:
    case Notification::Down:
    case Notification::PageUp:
    case Notification::PageDown:
    case Notification::Home:
    case Notification::End: OnKey(KeyOf(code)); return;
    case Notification::FocusChainChanged: RestoreFocusChain(element); return element.Invalidate();
    case Notification::RevealFocus: return Reveal(gFocusReporter->get(), Pace::AtOnce);
    case Notification::FocusEntered:
      // The containers above must go on knowing where the focus really is.
      if (showingLastItem_) return element.SetCurrentChild(gFocusReporter->get());
      RecordFocusPath(element);
      HideCutItems();
      return element.UpdateHighlight();
    case Notification::FocusLeft: return;
    default: return element.NotifyAncestor(code);
  }
}
