/*
 * Routes navigation between a page's children and its surroundings, and animates the switch from
 * one page to another. A notification from a child is looked up in a table by mode, which says
 * whether the focus moves, what happens at the end and whether the ancestor hears of it. Keys that
 * arrive through OnKey take another path, over the registered focus order, and go to the callback
 * when they move nothing. Slides start in PrepareSlide and finish in OnAnimationFinished, whether
 * they run out or are cut short. gPageSlideDone and gSlidingPages are shared by all pages.
 */
#include "gui/controls/containers/page_container.h"

#include <array>

#include "gui/app/application.h"
#include "gui/app/main_window.h"
#include "gui/timing/timer_service.h"
#include "platform/global.h"
#include "platform/scope_exit.h"
#include "platform/weak_ref.h"

namespace {

constexpr uint32_t kPageSlideMilliseconds = 400;
constexpr uint32_t kPageSlideTag = 1;

// What becomes of a key.
enum class Route {
  Ignore,
  PassUp,
  Wrap,     // moves the focus, and goes round at the end
  MoveOut,  // moves the focus, and is passed up at the end
  Move,     // moves the focus, and stops at the end
};

struct Routes {
  Route sideways, up, down, tab;

  // Every code but Up, Down and Tab counts as sideways, so only navigation codes may be passed in.
  constexpr Route Of(Notification code) const {
    if (code == Notification::Up) return up;
    if (code == Notification::Down) return down;
    return code == Notification::Tab ? tab : sideways;
  }
};

// The values stand in the order sideways, up, down, tab: Down in a TopRow page gives PassUp. The
// default serves TabCycles; Transparent never gets here, because Notify passes its codes up first.
constexpr Routes RoutesOf(NavigationMode mode) {
  using enum Route;
  switch (mode) {
    case NavigationMode::Ring: return {Wrap, Wrap, Wrap, PassUp};
    case NavigationMode::Chain: return {MoveOut, MoveOut, MoveOut, PassUp};
    case NavigationMode::TopRow: return {Wrap, Ignore, PassUp, PassUp};
    case NavigationMode::BottomRow: return {Wrap, PassUp, Ignore, PassUp};
    case NavigationMode::MiddleRow: return {Wrap, PassUp, PassUp, PassUp};
    case NavigationMode::ClosedRow: return {Move, Ignore, Ignore, PassUp};
    default: return {MoveOut, Ignore, Ignore, Wrap};
  }
}

// The pages that have slid since the last press; a page switch slides two.
constinit Global<std::array<WeakRef<CPageContainer>, 4>> gSlidingPages;

// The whole array is searched for the page before a free slot is taken, since an empty slot may
// come before the one that holds it. When no slot is free, the page is not noted.
void NoteSlidingPage(CPageContainer& page) {
  for (WeakRef<CPageContainer>& slot : *gSlidingPages) {
    if (slot.get() == &page) return;
  }
  for (WeakRef<CPageContainer>& slot : *gSlidingPages) {
    if (!slot) {
      slot = &page;
      return;
    }
  }
}

// Set while End is offered to the containers around the last element, among which are pages.
constinit bool gOfferingEnd = false;

}  // namespace

CPageContainer::CPageContainer() : pageAnimation_(this, kPageSlideMilliseconds, EaseInCubic) {
  SetClassName(&kClass);
  pageAnimation_.tag = kPageSlideTag;
}

CPageContainer::~CPageContainer() {
  // A page destroyed in mid-slide never reaches OnAnimationFinished, and the refreshes would go on
  // waiting.
  if (pageAnimation_.IsRunning()) gPageSlideDone = true;
}

void CPageContainer::ApplyAttributes(AttributeList attributes) {
  CControl::ApplyAttributes(attributes);
  for (const ATTRIBUTE_RECORD& attribute : attributes) {
    if (attribute.id == Attr::Navigation) {
      const auto mode = attribute.As<NavigationMode>();
      // The enum is unsigned, so one comparison catches all unknown values.
      mode_ = mode <= NavigationMode::Transparent ? mode : NavigationMode::TabCycles;
    }
    if (attribute.id == Attr::RefreshTicks) SetRefreshPeriod(attribute.Int());
    // The presence of the attribute is enough; its value is not read.
    if (attribute.id == Attr::ClipChildren) {
      GetContentElement().SetClip(true);
      GetElement().SetClip(true);
    }
  }
}

void CPageContainer::SetRefreshPeriod(int32_t ticks) {
  CTimerService& timers = CTimerService::GetInstance();
  // Without this, setting the period again would add a second timer to the first.
  timers.RemoveTimersOf(*this);
  timers.AddCallbackTimer(*this, ticks);
}

bool CPageContainer::OnKey(ActionCode action) {
  const Ref keepAlive(this);
  bool moved = false;
  switch (action) {
    case ACTION_LEFT:
    case ACTION_UP: moved = FocusRegistered(FocusEntry::PreviousEnabled, FocusEntry::LastEnabled); break;
    case ACTION_RIGHT:
    case ACTION_DOWN:
    case ACTION_TAB: moved = FocusRegistered(FocusEntry::NextEnabled, FocusEntry::FirstEnabled); break;
    // Home counts as handled even when there is nothing to focus, so the callback does not get it.
    case ACTION_HOME: GiveFocusAndReveal(MoveFocus(FocusEntry::FirstEnabled)); return true;
    // While another call offers End to its ancestors, a page only says yes. That ends the climb,
    // and the focus stays on the element just chosen.
    case ACTION_END: moved = gOfferingEnd || FocusLastRegistered(); break;
    default: break;
  }
  return moved || OfferKeyToCallback(action);
}

bool CPageContainer::FocusRegistered(FocusEntry wanted, FocusEntry otherwise) {
  // The second entry is asked for only when the first yields no element, which takes the focus
  // round the end.
  return GiveFocusAndReveal(MoveFocus(wanted)) || GiveFocusAndReveal(MoveFocus(otherwise));
}

// A list around that element gets the key too, so that it scrolls to its end.
bool CPageContainer::FocusLastRegistered() {
  const Ref last(MoveFocus(FocusEntry::LastEnabled));
  if (!GiveFocus(last.get())) return false;
  const ScopedValue offering(gOfferingEnd, true);
  Ref ancestor(last->GetParent());
  while (ancestor && !ancestor->OnKey(ACTION_END)) ancestor = Ref(ancestor->GetParent());
  return true;
}

bool CPageContainer::OfferKeyToCallback(ActionCode action) {
  bool handled = false;
  Raise(KeyEvent(action), &handled);
  return handled;
}

void CPageContainer::Notify(Notification code) {
  if (!IsAttached()) return;
  CElement& element = GetElement();
  if (mode_ == NavigationMode::Transparent) return element.NotifyAncestor(code);
  switch (code) {
    case Notification::Left:
    case Notification::Right:
    case Notification::Up:
    case Notification::Down:
    case Notification::Tab: return Navigate(code);
    case Notification::FocusEntered:
      RecordFocusPath(element);
      if (mode_ != NavigationMode::TabCycles) element.UpdateHighlight();
      return;
    case Notification::Repaint: element.Invalidate(); return element.NotifyAncestor(code);
    // Other codes, such as FocusLeft and RevealFocus, go no further than this page.
    default: return;
  }
}

void CPageContainer::Navigate(Notification code) {
  const Route route = RoutesOf(mode_).Of(code);
  if (route == Route::Ignore) return;
  if (route == Route::PassUp) return GetElement().NotifyAncestor(code);

  const bool backward = code == Notification::Left || code == Notification::Up;
  // Directly under the main window a Chain page wraps too: Right on its last child finds the first
  // one, so nothing is passed up.
  const bool wraps = route == Route::Wrap || (mode_ != NavigationMode::TabCycles && IsTopLevel());
  const bool moved = StepFocus(backward ? FocusStep::Previous : FocusStep::Next, wraps ? AtEnd::Wrap : AtEnd::Stop);
  if (!moved && route == Route::MoveOut) GetElement().NotifyAncestor(code);
}

bool CPageContainer::StepFocus(FocusStep step, AtEnd atEnd) {
  for (CElement& child : GetElement().Children()) {
    auto* page = WidgetOf<CPageContainer>(&child);
    if (page && page->fadeOut_) page->FinishSlide();  // it is still visible, and would take the focus
  }
  return GiveFocusAndReveal(FindFocusableBeside(GetElement(), GetElement().GetCurrentChild(), step, atEnd));
}

bool CPageContainer::IsTopLevel() const {
  // Elements without a delegate are skipped, so plain ones may lie between the page and the
  // window.
  const CElement* ancestor = GetElement().GetParent();
  while (ancestor && !ancestor->GetDelegate()) ancestor = ancestor->GetParent();
  return CMainWindow::IsOpen() && ancestor == &CMainWindow::GetInstance().GetElement();
}

void CPageContainer::PrepareSlide() {
  CElement& element = GetElement();
  pageAnimation_.Stop();
  // Kept from the first slide on. Read again during a slide, it would take a point on the way for
  // the page's place.
  if (!home_) home_ = {element.GetX(), element.GetY()};
  slideDistance_ = element.GetWidth();
  // The page that fades may have been hidden already.
  if (fadeOut_) element.SetVisible(true);
  pageAnimation_.Start();
  gPageSlideDone = false;
  NoteSlidingPage(*this);
}

void CPageContainer::FinishAllSlides() {
  for (WeakRef<CPageContainer>& slot : *gSlidingPages) {
    if (CPageContainer* page = slot.get()) page->FinishSlide();
    slot = nullptr;
  }
}

void CPageContainer::FinishSlide() {
  if (!pageAnimation_.IsRunning()) return;
  pageAnimation_.Stop();
  // Called directly, so that a slide cut short leaves the same position, visibility and flags as a
  // full one.
  OnAnimationFinished(kPageSlideTag);
}

void CPageContainer::OnAnimationStep(uint32_t tag, double progress) {
  if (tag != kPageSlideTag) return CControl::OnAnimationStep(tag, progress);
  if (fadeOut_) return GetElement().SetAlpha(static_cast<uint8_t>((1 - progress) * gfx::kOpaque));
  // With a home at 100 and a width of 800, a progress of 0.25 puts the page at 100 + 800 * 0.75 =
  // 700. A fading page keeps its place, and has three quarters of its opacity then.
  GetElement().SetPosition(static_cast<int32_t>(home_->x + slideDistance_ * (1 - progress)), home_->y);
}

void CPageContainer::OnAnimationFinished(uint32_t tag) {
  if (tag != kPageSlideTag) return;
  CElement& element = GetElement();
  // Clearing the flag makes the next slide bring the page in again, unless SetFadeOut is called
  // first.
  if (std::exchange(fadeOut_, false)) {
    element.SetVisible(false);
    // Restored once hidden, so that the page is opaque when it is next shown.
    element.SetAlpha(gfx::kOpaque);
  }
  element.SetPosition(home_->x, home_->y);
  gPageSlideDone = true;
}
