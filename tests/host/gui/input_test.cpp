/*
 * Feeds simulated pointer and key input to a page holding two adjacent boxes and checks, in order,
 * the events they log. The three probes share one log; Events() takes it and leaves it empty, so
 * an expectation covers only what came after the previous one. Focus() and Hover() set up a state
 * and discard what that logged. Raw device input is followed by Settle() before its effect is
 * read.
 */
#include "gui/input/input_dispatcher.h"
#include "gui/motion/drag_tracker.h"
#include "tests/host/gui/probe_widget.h"
#include "tests/host/support/gui_fixture.h"

namespace {

using gfx::IntRect;
using testing::ElementsAre;

class InputTest : public GuiTest {
 protected:
  // Places are relative to the parent: a spans x 100 to 200 and b 200 to 300, so the two meet at x
  // = 200. Adding them in this order also makes the Tab order page, a, b.
  InputTest() {
    OpenGui();
    page = &ProbeWidget::Add(Content(), log, "page", IntRect::At(0, 0, 500, 500));
    a = &ProbeWidget::Add(page->GetElement(), log, "a", IntRect::At(100, 100, 100, 100));
    b = &ProbeWidget::Add(page->GetElement(), log, "b", IntRect::At(200, 100, 100, 100));
  }
  // Probes log from their destructors, so the interface closes while log still exists; members are
  // gone before the base destructor runs.
  ~InputTest() override { CloseGui(); }

  EventLog Events() { return std::exchange(log, {}); }
  void Focus(const CWidget* widget) {
    App().SetFocus(widget->GetElement());
    log.clear();
  }
  void Hover(ScreenPoint point) {
    MoveTo(point);
    log.clear();
  }
  void Report(ScreenPoint point, PointerState state) {
    pointer.Report(point.x, point.y, state);
    Settle();
  }
  static CFocusGroup& Group() { return CInputDispatcher::GetInstance().GetFocusGroup(); }
  // The enabled entries, in order, as Tab visits them.
  static std::vector<CElement*> FocusOrder() {
    std::vector<CElement*> elements;
    // NextEnabled counts from the current entry, so each one found takes the focus before the next
    // search. The last entry keeps the focus afterwards.
    for (CElement* e = Group().FindEntry(FocusEntry::First); e; e = Group().FindEntry(FocusEntry::NextEnabled)) {
      Group().SetFocus(*elements.emplace_back(e));
    }
    return elements;
  }

  EventLog log;
  WeakRef<ProbeWidget> page, a, b;
};

TEST_F(InputTest, HoverFollowsThePointer) {
  // Each move inside an element logs another enter, hence two for a. Positions are local: (210,
  // 130) less b's corner (200, 100) is (10, 30).
  for (const int x : {110, 120, 210}) MoveTo({x, 130});
  EXPECT_THAT(Events(), ElementsAre("a enter", "a enter", "a leave", "b enter"));
  EXPECT_EQ(b->lastPointer.x, 10);
  EXPECT_EQ(b->lastPointer.y, 30);

  App().ClearHover();
  MoveTo({110, 130});
  EXPECT_THAT(Events(), ElementsAre("a enter"));
}

TEST_F(InputTest, AClickMovesTheFocusOnlyFromAnotherElement) {
  Click({110, 110});
  EXPECT_THAT(Events(), ElementsAre("a enter", "a down", "a up", "a click", "a enter"));
  Focus(b);
  // The press cancels b, which has the focus, but blur and focus wait for the release and come
  // before the click.
  Click({110, 110});
  EXPECT_THAT(Events(), ElementsAre("a down", "b cancel", "a up", "b blur", "a focus", "a click", "a enter"));
}

TEST_F(InputTest, AClickNeedsAReleaseNearThePressWithNoMoveBetween) {
  const auto clicks = [&](ScreenPoint press, ScreenPoint release, bool moves) {
    Report(press, PointerState::LeftButton);
    if (moves) Report(release, PointerState::LeftButton);
    Report(release, PointerState::None);
    const EventLog events = Events();
    return std::count_if(events.begin(), events.end(), [](const auto& event) { return event.ends_with("click"); });
  };
  // The release may lie 20 away on both axes, even over b, but 21 on one axis is too far. A held
  // move of a single pixel also rules out the click.
  EXPECT_EQ(clicks({190, 110}, {210, 130}, false), 1);
  EXPECT_EQ(clicks({190, 110}, {211, 110}, false), 0);
  EXPECT_EQ(clicks({190, 110}, {191, 110}, true), 0);
  EXPECT_EQ(clicks({5, 5}, {6, 5}, true), 0);
}

TEST_F(InputTest, ThePressedElementGetsTheDragAndTheRelease) {
  Hover({110, 110});
  HoldButton();
  MoveTo({210, 110});
  ReleaseButton();
  // The drag and the release over b still go to a, in a's own coordinates, 210 - 100 = 110, while
  // target names b. The enter for b waits for the release.
  EXPECT_THAT(Events(), ElementsAre("a down", "a leave", "a drag", "a up", "b enter"));
  EXPECT_EQ(a->lastPointer.x, 110);
  EXPECT_EQ(a->lastPointer.target, &b->GetElement());
}

TEST_F(InputTest, EventsClimbToTheFirstWidgetThatHandlesThem) {
  // This child covers a from (100, 100) to (120, 120) and handles nothing, so input at (110, 110)
  // hits it and climbs to a.
  CElement& plain = CreateWidget<CWidget>(a->GetElement())->GetElement();
  plain.SetSize(20, 20);
  plain.SetHitTestable(true);
  Click({110, 110});
  Report({110, 110}, PointerState::AuxButton);
  EXPECT_THAT(Events(), ElementsAre("a enter", "a down", "a up", "a click", "a enter", "a aux"));
}

TEST_F(InputTest, ButtonChangesArriveInOrder) {
  struct Listener final : CPointerListener {
    void OnPointerMove(ScreenPoint) override { seen += "move "; }
    void OnLeftDown(ScreenPoint) override { seen += "L "; }
    void OnLeftUp(ScreenPoint) override { seen += "/L "; }
    void OnRightDown(ScreenPoint) override { seen += "R "; }
    void OnRightUp(ScreenPoint) override { seen += "/R "; }
    void OnAuxButton(ScreenPoint) override { seen += "aux "; }
    std::string seen;
  } listeners[5];
  for (Listener& listener : listeners) EXPECT_EQ(App().AddPointerListener(listener), &listener != &listeners[4]);

  using enum PointerState;
  // A change of button reports the new press before the old release: Right to Left adds L and then
  // /R. AuxButton has no release, so going from it to Left adds only L.
  for (PointerState state : {RightButton, LeftButton, RightButton, AuxButton, LeftButton, None}) Report({9, 9}, state);
  EXPECT_EQ(listeners[0].seen, "R L /R R /L aux /R L /L move ");
}

TEST_F(InputTest, CancellingTheCaptureEndsPressAndDragWithoutAClick) {
  CDragTracker tracker;
  tracker.SetElement(&a->GetElement());
  a->on["down"] = [&] { tracker.Begin(); };
  Hover({110, 110});
  HoldButton();
  ASSERT_TRUE(tracker.IsActive());
  App().CancelPointerCapture();
  ReleaseButton();
  EXPECT_THAT(Events(), ElementsAre("a down", "a up", "a enter"));
  EXPECT_FALSE(tracker.IsActive());
}

TEST_F(InputTest, KeysGoToTheFocusAndThenUp) {
  CCompositor::GetInstance().keyTarget = &page->GetElement();
  Press(SCAN_LEFT);
  EXPECT_THAT(Events(), ElementsAre("page key"));

  Focus(a);
  Type(u"\r");
  EXPECT_THAT(Events(), ElementsAre("a key", "page key"));
  EXPECT_EQ(a->lastKey, ACTION_ENTER);

  // The wheel step becomes ACTION_DOWN and does not depend on the place, as (900, 700) is outside
  // the page. The focused a passes it on, and b takes it.
  a->GetElement().SetForwardKeys(true);
  b->handlesKeys = true;
  Click({900, 700}, PointerState::WheelDown);
  EXPECT_THAT(Events(), testing::Contains("b key").Times(1));
  EXPECT_EQ(b->lastKey, ACTION_DOWN);
}

TEST_F(InputTest, TypeAheadIsDropped) {
  Focus(a);
  a->handlesKeys = true;
  for (const CHAR16 key : {u'a', u'b', u'c'}) keyboard.Press(key);
  Settle();
  EXPECT_THAT(Events(), ElementsAre("a key"));
  EXPECT_EQ(App().GetKeyRecord().unicodeChar, u'a');
}

TEST_F(InputTest, AReportOfAModifierAloneIsNoKey) {
  Focus(a);
  a->handlesKeys = true;
  // With this bit set, a UEFI keyboard also returns partial keystrokes, which have neither a scan
  // code nor a character.
  keyboard.toggleState |= EFI_KEY_STATE_EXPOSED;
  keyboard.Press(SCAN_NULL);
  Settle();
  EXPECT_THAT(Events(), ElementsAre());
  keyboard.Press(u'a');
  Settle();
  EXPECT_THAT(Events(), ElementsAre("a key"));
}

TEST_F(InputTest, TheFocusGroupFindsItsEntries) {
  CElement *first = &page->GetElement(), *second = &a->GetElement(), *third = &b->GetElement();
  App().AddFocusElement(*first, false);
  App().SetFocus(*first);
  EXPECT_EQ(Group().FindEntry(FocusEntry::NextEnabled), nullptr);
  EXPECT_EQ(Group().EnsureFocus(), second);

  using enum FocusEntry;
  // The current entry is second. PreviousEnabled finds nothing because only the disabled first
  // precedes it, while First returns that entry all the same.
  const std::pair<FocusEntry, CElement*> expected[] = {
      {PreviousEnabled, nullptr}, {NextEnabled, third},   {First, first},   {Last, third},
      {LastEnabled, third},       {FirstEnabled, second}, {Current, second}};
  for (const auto& [kind, element] : expected) EXPECT_EQ(Group().FindEntry(kind), element) << static_cast<int>(kind);

  App().SetFocus(*second);
  App().ClearFocusGroups();
  EXPECT_THAT(Events(), ElementsAre("a focus", "a blur", "a focus", "a blur"));
}

TEST_F(InputTest, TheFocusGroupCanBeEditedAtItsEnd) {
  CElement *first = &page->GetElement(), *second = &a->GetElement(), *third = &b->GetElement();
  CElement* const run[] = {&AddBox(Content(), {}), &AddBox(Content(), {})};

  Group().InsertAfter(*third, run);
  EXPECT_EQ(Group().FindEntry(FocusEntry::Last), run[1]);
  // Only the listed entries change places, among themselves: first stays in front and the run
  // behind.
  Group().Reorder(std::array{third, second});
  EXPECT_THAT(FocusOrder(), ElementsAre(first, third, second, run[0], run[1]));

  // FocusOrder() left the focus on run[1], so removing the run leaves no current entry.
  Group().RemoveRun(*second, run);
  EXPECT_EQ(Group().FindEntry(FocusEntry::Current), nullptr);
  EXPECT_EQ(Group().FindEntry(FocusEntry::Last), second);
  EXPECT_THAT(FocusOrder(), ElementsAre(first, third, second));
}

TEST_F(InputTest, AFocusedHoveredAndPressedElementIsForgottenWhenDestroyed) {
  Focus(a);
  Hover({110, 110});
  HoldButton();
  a->GetElement().RemoveFromParent();
  MoveTo({210, 110});
  ReleaseButton();
  Press(SCAN_DOWN);
  EXPECT_THAT(Events(), ElementsAre("a down", "a destroyed", "b enter", "b enter"));
  EXPECT_THAT(FocusOrder(), ElementsAre(&page->GetElement(), &b->GetElement()));
}

TEST_F(InputTest, AnyHandlerMayDestroyThePage) {
  for (const char* event : {"enter", "leave", "down", "drag", "cancel", "up", "blur", "focus", "click", "key"}) {
    SCOPED_TRACE(event);
    CElement& doomed = AddBox(Content(), IntRect::At(500, 0, 200, 100));
    const WeakRef<CElement> weak = &doomed;
    ProbeWidget* probes[] = {&ProbeWidget::Add(doomed, log, "left", IntRect::At(0, 0, 100, 100)),
                             &ProbeWidget::Add(doomed, log, "right", IntRect::At(100, 0, 100, 100))};
    // With the focus on the right probe, a click on the left one causes cancel, blur and focus
    // too.
    Focus(probes[1]);
    for (ProbeWidget* probe : probes) {
      probe->on[event] = [&weak, probe] {
        // Both probes have this reaction and it may run more than once, so it checks weak first.
        // The probe is used again after the removal, which needs it to outlive its own handler.
        if (weak) weak->RemoveFromParent();
        probe->GetElement().Invalidate();
      };
    }
    Click({510, 10});
    Press(SCAN_DOWN);
    Drag({520, 10}, {650, 10});
    EXPECT_FALSE(weak);
  }
}

TEST_F(InputTest, ADialogOpenedByAClickDoesNotSeeThatClickAgain) {
  bool returned = false;
  a->on["click"] = [&] { App().RunModal(), returned = true; };
  b->on["click"] = [&] { App().EndModal(); };
  // RunModal() has not returned when Click() does; the flag turns true only once b's click ends
  // the dialog.
  Click({110, 110});
  MoveTo({210, 110});
  EXPECT_THAT(Events(), ElementsAre("a enter", "a down", "a up", "a click", "a leave", "b enter"));
  EXPECT_FALSE(returned);
  Click({210, 110});
  EXPECT_TRUE(returned);
}

TEST_F(InputTest, OneEndModalEndsAllDialogsAndASinglePassEndsItself) {
  int depth = 0;
  a->on["key"] = [&] { ++depth, App().RunModal(), --depth; };
  a->handlesKeys = true;
  Focus(a);
  // The handler for x is still inside RunModal() when y arrives and opens a second one, so depth
  // is 2.
  Type(u"xy");
  EXPECT_EQ(depth, 2);
  App().EndModal();
  Settle();
  EXPECT_EQ(depth, 0);

  gModalSinglePass = true;
  Type(u"z");
  EXPECT_EQ(depth, 0);
}

}  // namespace
