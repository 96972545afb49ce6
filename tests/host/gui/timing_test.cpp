/*
 * Checks the millisecond clock, timers, the update queue and animations against a host clock that
 * the tests move themselves. Step advances that clock, then runs the animation phase and after it
 * the timers, once each, so even a long step is a single pass. The small client types record their
 * callbacks or run an action given by the test, which lets a test restart, destroy or nest things
 * from inside a callback.
 */
#include "gui/motion/animation.h"
#include "gui/timing/clock.h"
#include "gui/timing/timer_service.h"
#include "gui/timing/update_queue.h"
#include "tests/host/gui/probe_widget.h"
#include "tests/host/support/gui_fixture.h"

namespace {

using testing::ElementsAre;

struct Ticker final : CTimerClient {
  void OnTick() override {
    ++ticks;
    // Runs a local copy, because the action may destroy this Ticker and its member with it. For
    // the same reason nothing may touch a member after the call, and the count goes up before it.
    if (const auto action = then) action();
  }
  int ticks = 0;
  std::function<void()> then;
};

struct Update final : CUpdateListener {
  void Invoke() override { action(); }
  std::function<void()> action;
};

struct Motion final : CAnimationClient {
  void OnAnimationStep(uint32_t, double value) override { progress = value; }
  void OnAnimationFinished(uint32_t) override {
    ++finished;
    // Copied for the same reason as in Ticker: the action may destroy this Motion, or start its
    // animation again.
    if (const auto action = then) action();
  }
  CAnimation animation{this, 400};
  // Lies outside the 0 to 1 that steps report, so a motion that has had no step differs from one
  // that stands at its start.
  double progress = -1;
  int finished = 0;
  std::function<void()> then;
};

class TimingTest : public GuiTest {
 protected:
  TimingTest() { OpenGui(); }

  // One pass, that long after the last.
  static void Step(host::Duration duration) {
    host::Advance(duration);
    App().RunPhase(Phase::Animate);
    App().RunTimers();
  }
  static CTimerService& Timers() { return CTimerService::GetInstance(); }
};

TEST_F(TimingTest, TheClockCountsMillisecondsOverTheCountersWholeRange) {
  const uint64_t second = GetTscFrequency();
  EXPECT_NEAR(second, 1e9, 1e7);
  // Three and a half seconds' worth of counter ticks.
  EXPECT_EQ(TscToMilliseconds(second * 3 + second / 2), 3500u);
  // Multiplying the largest count by 1000 before dividing would overflow 64 bits. Cut down to
  // whole seconds, the result must still equal the plain quotient.
  EXPECT_EQ(TscToMilliseconds(UINT64_MAX) / 1000, UINT64_MAX / second);
}

TEST_F(TimingTest, TimersCatchUpAfterAStall) {
  Ticker fast, slow, never;
  EXPECT_EQ(Timers().AddCallbackTimer(fast, 1), 0x80000000);
  Timers().AddCallbackTimer(slow, 10);
  Timers().AddCallbackTimer(never, 0);
  // Intervals count tenths of a second: 1050 ms hold ten intervals of 1 and one interval of 10,
  // and an interval of 0 does not fire. The one pass delivers all ten ticks that are due.
  Step(1050ms);
  EXPECT_THAT((std::array{fast.ticks, slow.ticks, never.ticks}), ElementsAre(10, 1, 0));

  Timers().RemoveTimersOf(slow);
  Step(1000ms);
  EXPECT_THAT((std::array{fast.ticks, slow.ticks}), ElementsAre(20, 1));
}

TEST_F(TimingTest, TimersEndWithTheirClient) {
  auto doomed = std::make_unique<Ticker>();
  // These 64 timers take every place, so the next one is refused with kNoTimer.
  for (int i = 0; i < 64; ++i) Timers().AddCallbackTimer(*doomed, 1);
  Ticker late;
  EXPECT_EQ(Timers().AddCallbackTimer(late, 1), kNoTimer);
  // The first tick destroys the client while its other timers are due in the same pass. They must
  // be dropped without a call into the freed object, and their places become free.
  doomed->then = [&] { doomed.reset(); };
  Step(550ms);
  EXPECT_NE(Timers().AddCallbackTimer(late, 1), kNoTimer);
}

TEST_F(TimingTest, AnElementTimerMovesOnToAnotherElement) {
  EventLog log;
  CElement& a = ProbeWidget::Add(Content(), log, "a", {}).GetElement();
  CElement& b = ProbeWidget::Add(Content(), log, "b", {}).GetElement();
  const TimerId id = Timers().AddElementTimer(a, 10);
  Step(1050ms);
  // The element goes but its timer stays, without a target: the next second logs nothing, and the
  // id still works for handing the timer to b.
  a.RemoveFromParent();
  Step(1s);
  Timers().SetTimerElement(id, b);
  Step(1s);
  b.RemoveFromParent();
  EXPECT_THAT(log, ElementsAre("a timer", "a destroyed", "b timer", "b destroyed"));
}

TEST_F(TimingTest, OtherTimersGoOnWhileOneRunsADialog) {
  Ticker opener, clock;
  // The modal loop runs inside the opener's own tick. The opener must not tick again within it,
  // while the other timer goes on ticking.
  opener.then = [] { App().RunModal(); };
  Timers().AddCallbackTimer(opener, 1);
  Timers().AddCallbackTimer(clock, 1);
  RunFor(1150ms);
  EXPECT_EQ(opener.ticks, 1);
  EXPECT_EQ(clock.ticks, 10);
  CloseGui();
}

TEST_F(TimingTest, AFlushFollowsChainsOfUpdatesButNotEndlessOnes) {
  std::string order;
  Ref older = MakeRef<Update>(), newer = MakeRef<Update>();
  // Marks an update that has already run in this flush. It runs once more before Flush returns,
  // and since the last one marked runs first, the order is newer, older, newer.
  older->action = [&] { order += "older ", newer->MarkDirty(); };
  newer->action = [&] { order += "newer "; };
  older->MarkDirty();
  newer->MarkDirty();
  CUpdateQueue& queue = CUpdateQueue::GetInstance();
  queue.Flush();
  EXPECT_EQ(order, "newer older newer ");

  // Now each update marks the other, a chain without end. Flush has to give up by itself and keep
  // the rest pending for a later call.
  newer->action = [&] { older->MarkDirty(); };
  older->MarkDirty();
  queue.Flush();
  EXPECT_TRUE(queue.IsPending());

  // Drops both references from inside a running update, which breaks the chain, so this flush
  // leaves nothing pending.
  newer->action = [&] { older = newer = nullptr; };
  queue.Flush();
  EXPECT_FALSE(queue.IsPending());
}

TEST_F(TimingTest, AnAnimationFollowsTheClock) {
  Motion eased, reversed, delayed;
  eased.animation.easing = EaseInCubic;
  reversed.animation.reverse = true;
  delayed.animation.delay = 300;
  for (Motion* motion : {&eased, &reversed, &delayed}) motion->animation.Start();

  // The time is now 100 of 400 ms, so the reversed motion stands at 1 - 0.25 = 0.75.
  Step(100ms);
  EXPECT_NEAR(reversed.progress, 0.75, 0.01);
  // At 200 ms the eased motion is halfway, and 0.5 cubed is 0.125. The delayed one still waits out
  // its 300 ms, yet it already reports exactly 0.
  Step(100ms);
  EXPECT_NEAR(eased.progress, 0.125, 0.01);
  EXPECT_EQ(delayed.progress, 0);
  // At 500 ms the first two are past their end and must report exactly 1 and 0, not a value
  // beyond. The delayed one has run (500 - 300) / 400 = 0.5.
  Step(300ms);
  EXPECT_EQ(eased.progress, 1);
  EXPECT_EQ(reversed.progress, 0);
  EXPECT_NEAR(delayed.progress, 0.5, 0.01);
  EXPECT_TRUE(App().IsAnimating());
  Step(300ms);
  EXPECT_THAT((std::array{eased.finished, reversed.finished, delayed.finished}), ElementsAre(1, 1, 1));
  EXPECT_FALSE(App().IsAnimating());
}

TEST_F(TimingTest, AnAnimationStopsRepeatsAndTurnsRound) {
  Motion stopped, repeating, swinging, chained;
  repeating.animation.repeat = true;
  swinging.animation.autoReverse = true;
  chained.then = [&] { chained.animation.Start(); };
  for (Motion* motion : {&stopped, &repeating, &swinging, &chained}) motion->animation.Start();

  Step(100ms);
  stopped.animation.Stop();
  const double stoppedAt = stopped.progress;
  // This pass, at 410 ms, finds the running motions at their end. Each starts its next round at
  // the time of the pass and not at 400 ms, so the next 100 ms bring exactly a quarter: 0.25
  // forwards, or 0.75 on the way back.
  Step(310ms);
  Step(100ms);
  EXPECT_NEAR(stoppedAt, 0.25, 0.01);
  EXPECT_EQ(stopped.progress, stoppedAt) << "without a last step";
  EXPECT_EQ(stopped.finished, 0);
  EXPECT_NEAR(repeating.progress, 0.25, 0.01);
  EXPECT_NEAR(swinging.progress, 0.75, 0.01);
  EXPECT_NEAR(chained.progress, 0.25, 0.01);
}

TEST_F(TimingTest, AnEventFiresOnceWhenItsTimeHasPassed) {
  struct Timed final : CAnimation {
    void OnEvent(size_t index) override { fired.push_back(index); }
    std::vector<size_t> fired;
  } animation;
  animation.duration = 400;
  // The times need no order, and an empty one does not fire. Index 2 is due at 100 ms and index 0
  // at 300 ms, so they arrive as 2, 0, once each although the steps run on to 550 ms.
  animation.eventTimes = {300, std::nullopt, 100};
  animation.Start();
  Step(50ms);
  EXPECT_THAT(animation.fired, ElementsAre());
  for (int i = 0; i < 5; ++i) Step(100ms);
  EXPECT_THAT(animation.fired, ElementsAre(2, 0));
}

TEST_F(TimingTest, AnAnimationMayBeRestartedAndDestroyedAtAnyTime) {
  auto first = std::make_unique<Motion>(), second = std::make_unique<Motion>();
  first->animation.Start();
  second->animation.autoReverse = true;
  second->animation.Start();
  first.reset();
  second->animation.Start();  // a free place now lies before the one it has
  second->then = [&] { second.reset(); };
  // The first long step ends the way out and turns round, the second ends the way back. Only then
  // does the finish callback come, and it destroys its own animation.
  Step(500ms);
  Step(500ms);
  EXPECT_EQ(second, nullptr);
  EXPECT_FALSE(App().IsAnimating());
}

TEST_F(TimingTest, FinishedAnimationsMakeRoomForNewOnes) {
  // Sized at once and not grown, because each animation holds a pointer to its Motion. All 401
  // objects stay alive, so it is finishing, not destruction, that must free a place.
  std::vector<Motion> motions(401);
  for (Motion& motion : motions) {
    motion.animation.Start();
    Step(500ms);
  }
  EXPECT_EQ(motions.back().finished, 1);
}

}  // namespace
