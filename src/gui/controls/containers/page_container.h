#pragma once

#include "gui/controls/base/control.h"
#include "gui/controls/containers/focus_path.h"
#include "gui/timing/timer_client.h"

// False while a page slides or an option box is open; the screens hold their refreshes back until then.
inline constinit bool gPageSlideDone = true;

// What a page does with the navigation keys that its children leave to it. Left and Right always move the focus; Tab
// goes to the enclosing container unless something else is said. Directly under the main window, all modes but
// TabCycles and Transparent wrap.
enum class NavigationMode : uint32_t {
  Ring = 0,       // all four arrows move, and wrap
  Chain = 1,      // all four arrows move, and leave the page at its ends
  TabCycles = 2,  // Left and Right leave at the ends; Tab moves and wraps; Up and Down do nothing. So do unknown modes.
  TopRow = 3,     // wraps; Down leaves, Up does nothing
  BottomRow = 4,  // wraps; Up leaves, Down does nothing
  MiddleRow = 5,  // wraps; Up and Down leave
  ClosedRow = 6,  // stops at the ends; Up and Down do nothing
  Transparent = 7,  // everything goes to the enclosing container
};

// A page or a panel. Its children keep the places that their attributes give them.
//
// Raises Tick (no data) at the period of Attr::RefreshTicks, and for an element timer. A key that it has no use for is
// raised as KeyEvent(action); the data is a bool, which the callback sets when it has handled the key.
class CPageContainer : public CControl, private CTimerClient {
 public:
  static constexpr WidgetClass kClass{u"CPageContainer"};

  CPageContainer();
  ~CPageContainer() override;

  void ApplyAttributes(AttributeList attributes) override;
  CElement* GetChildHost() override { return &GetElement(); }

  // The next slide fades the page out and hides it.
  void SetFadeOut() { fadeOut_ = true; }
  // Starts to slide the page in from the right, to where it stood before its first slide.
  void PrepareSlide();
  // Jumps to the end of the slide, if one is running.
  void FinishSlide();
  // The same for every page that slides: a press during a page switch is meant for the page that comes, where it
  // will stand, and not for the one that fades away.
  static void FinishAllSlides();

  bool OnKey(ActionCode action) override;
  void OnTimer(uint32_t) override { OnTick(); }
  void Notify(Notification code) override;

 protected:
  // A page that is in no tree takes no notifications.
  bool IsAttached() const { return GetElement().GetParent() != nullptr; }

  void OnAnimationStep(uint32_t tag, double progress) override;
  void OnAnimationFinished(uint32_t tag) override;

 private:
  void OnTick() override { Raise(ItemEvent::Tick); }
  void SetRefreshPeriod(int32_t ticks);

  bool FocusRegistered(FocusEntry wanted, FocusEntry otherwise);
  bool FocusLastRegistered();
  bool OfferKeyToCallback(ActionCode action);

  void Navigate(Notification code);
  bool StepFocus(FocusStep step, AtEnd atEnd);
  bool IsTopLevel() const;

  NavigationMode mode_ = NavigationMode::Chain;
  CAnimation pageAnimation_;
  std::optional<ScreenPoint> home_;
  int32_t slideDistance_ = 0;
  bool fadeOut_ = false;
};
