/*
 * Runs the graphical program in a coroutine beside the test and passes control between them when
 * the pointer is polled. A wait stores its condition and resumes the program; OnPoll tests the
 * condition and yields to the test once it holds. Input calls queue a key or a pointer report and
 * then wait, so the program has handled it before the test goes on. Since a dialog's loop polls as
 * well, the test can carry on while the dialog is open.
 */
#include "tests/host/support/gui_fixture.h"

#include "gui/display/composition.h"
#include "gui/timing/update_queue.h"
#include "gui/widget/text_widget.h"
#include "tests/host/support/gui_assets.h"

namespace {

constexpr host::Duration kFrameTime = 15ms;  // what a pass costs while something moves
constexpr host::Duration kLongestAnimation = 3s;
constexpr host::Duration kDragStep = 10ms;
constexpr int kQuietPasses = 2;

void ForEachElement(CElement& element, const std::function<void(CElement&)>& visit) {
  // The element comes before its children, whose subtrees follow one by one.
  visit(element);
  for (CElement& child : element.Children()) ForEachElement(child, visit);
}

}  // namespace

GuiRig::GuiRig(const GuiMachine& machine) : display(machine.videoModes), keyboard(machine.keyboard) {
  if (machine.fontFiles) AddFontFiles(volume);
  if (machine.pictures) AddGuiImageSet(volume);
  // The hook holds `this`, so the rig must stay at one address while the pointer can be polled.
  pointer.beforePoll = [this] { OnPoll(); };
}

// The loop runs at once, so that the empty window is on the screen before the test types: keys typed earlier would
// be dropped.
void GuiRig::OpenGui() {
  ASSERT_EQ(session_.emplace().Open(), EFI_SUCCESS);
  // No program exists yet, so this first wait makes one around the main loop.
  Settle();
}

void GuiRig::Launch(std::function<void()> program) {
  CloseGui();
  // The program is captured by value because it outlives this call. `reset` is assigned only when
  // RunUntilReset returns.
  program_ = std::make_unique<Coroutine>([this, program] { reset = host::RunUntilReset(program); });
  Settle();
}

void GuiRig::CloseGui() {
  if (program_) {
    App().Quit();
    App().EndModal();
    // The condition never holds, so this returns only once the program has ended. Both calls are
    // repeated at each poll because leaving one loop leads back to the one outside it, which has
    // to be told as well.
    RunUntil([] {
      App().Quit();
      App().EndModal();
      return false;
    });
  }
  // The coroutine goes before the session, as its code works with the interface that the session
  // opened.
  program_.reset();
  session_.reset();
}

void GuiRig::RunUntil(std::function<bool()> condition) {
  if (!program_) program_ = std::make_unique<Coroutine>([] { App().Run(); });
  if (program_->IsCurrent()) host::Fail("an event handler cannot wait for the loop that called it");
  // Replaced before each resume, so a condition that refers to the locals of a finished wait is
  // not called again.
  pauseWhen_ = std::move(condition);
  program_->Resume();
}

// Every pass of every loop polls the pointer, after it has drawn and read the keyboard.
void GuiRig::OnPoll() {
  // A poll made by the test itself, outside the coroutine, has nothing to yield to.
  if (!program_ || !program_->IsCurrent()) return;
  if (pauseWhen_()) program_->Yield();
  // Cleared before it is called: the action may open a dialog, whose own loop polls here and would
  // otherwise start it again. It comes after the yield, so an action set during a pause runs as
  // soon as the program resumes.
  if (nextAction_) std::exchange(nextAction_, nullptr)();
  // The clock moves by a frame only when something is animated and the pointer's reports are used
  // up.
  if (App().IsAnimating() && pointer.Done()) host::Advance(kFrameTime);
}

bool GuiRig::IsBusy() const {
  return !keyboard.Done() || !pointer.Done() || App().IsPhaseRequested(Phase::Paint) ||
         App().IsPhaseRequested(Phase::Compose) || CUpdateQueue::GetInstance().IsPending();
}

void GuiRig::Settle() {
  host::Duration deadline = host::Now() + kLongestAnimation;
  int quiet = 0;
  RunUntil([&] {
    // Waiting input moves the deadline, so the three seconds count from the last of it and a long
    // queue is not taken for an endless animation.
    if (!keyboard.Done() || !pointer.Done()) deadline = host::Now() + kLongestAnimation;
    // Quiet passes must follow each other: idle, busy, idle, idle settles on the fourth.
    quiet = IsBusy() || App().IsAnimating() ? 0 : quiet + 1;
    if (host::Now() < deadline) return quiet >= kQuietPasses;
    // Past the deadline, an animation that still runs is accepted, but work that goes on without
    // one fails the test.
    EXPECT_TRUE(App().IsAnimating() || !IsBusy()) << "the interface keeps painting or updating";
    return true;
  });
}

void GuiRig::RunFor(host::Duration duration) {
  RunUntil([end = host::Now() + duration] { return host::Now() >= end; });
}

void GuiRig::RunInLoop(std::function<void()> action) {
  nextAction_ = std::move(action);
  Settle();
}

void GuiRig::Press(host::Key key) {
  keyboard.Press(key);
  Settle();
}

void GuiRig::Type(std::u16string_view text) {
  for (const CHAR16 character : text) Press(character);
}

void GuiRig::MoveTo(ScreenPoint point) {
  pointer.MoveTo(point.x, point.y);
  Settle();
}

void GuiRig::HoldButton(PointerState button) {
  pointer.Hold(button);
  Settle();
}

void GuiRig::Click(ScreenPoint point, PointerState button) {
  MoveTo(point);
  HoldButton(button);
  ReleaseButton();
}

void GuiRig::Drag(ScreenPoint from, ScreenPoint to, int steps) {
  MoveTo(from);
  HoldButton();
  for (int step = 1; step <= steps; ++step) {
    RunFor(kDragStep);
    // Sent to the pointer directly, since MoveTo would settle and upset the spacing of the steps.
    // Multiplying before dividing makes the last step land exactly on `to`: from 0 to 10 in three
    // steps gives 3, 6 and 10.
    pointer.MoveTo(from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps);
  }
  RunFor(kDragStep);
  ReleaseButton();
}

gfx::Bitmap GuiRig::CaptureScreen() {
  Settle();
  return DisplayedPixels();
}

gfx::Bitmap GuiRig::DisplayedPixels() const {
  gfx::Bitmap shot = FilledBitmap(display.Size().width, display.Size().height);
  // Fills the whole bitmap from its first row on, which needs the rows to lie end to end.
  std::transform(display.Pixels().begin(), display.Pixels().end(), shot.Row(0),
                 [](uint32_t pixel) { return pixel | gfx::kBlack; });
  return shot;
}

std::vector<gfx::IntRect> GuiRig::TakeBlits() {
  std::vector<gfx::IntRect> blits;
  for (const auto& area : std::exchange(display.drawn, {})) {
    blits.push_back(gfx::IntRect::At(area.x, area.y, area.width, area.height));
  }
  return blits;
}

testing::AssertionResult GuiRig::MatchesFullRepaint() {
  Settle();
  CCompositor& compositor = CCompositor::GetInstance();
  App().RunPhase(Phase::Paint);  // an endless animation is a step ahead of the display
  App().RunPhase(Phase::Compose);
  const gfx::Bitmap shown = DisplayedPixels();

  // From here the tree is painted into a bitmap of the test's own. Layers are dropped and all
  // elements flagged first, so nothing kept from earlier paints can hide a missed invalidation.
  CElement& root = *compositor.GetRoot();
  root.ReleaseLayers();
  ForEachElement(root, [](CElement& element) { element.FlagDirty(); });
  root.Paint();
  gfx::Bitmap fresh = FilledBitmap(shown.Width(), shown.Height(), gfx::kBlack);
  gfx::Canvas canvas(fresh);
  Composition composition{fresh, canvas};
  root.Composite(composition);
  App().RunPhase(Phase::Compose);  // so that this repaint cannot hide what the next change fails to invalidate
  return SamePixels(shown, fresh);
}

ScreenPoint GuiRig::CentreOf(const CElement& element) {
  // Halves are rounded down: an element at 10 with a width of 5 gives 12.
  return {element.GetAbsoluteX() + element.GetWidth() / 2, element.GetAbsoluteY() + element.GetHeight() / 2};
}

void GuiRig::CollectWidgets(const CElement* element, const std::function<void(CWidget*)>& take) {
  // A hidden element hides its whole subtree, so children that are visible in themselves are not
  // collected either.
  if (!element || !element->IsVisible()) return;
  if (element->GetDelegate()) take(element->GetDelegate());
  for (const CElement& child : element->Children()) CollectWidgets(&child, take);
}

std::vector<std::u16string> GuiRig::TextsIn(const CElement* element) {
  std::vector<std::u16string> texts;
  for (const CTextWidget* text : WidgetsIn<CTextWidget>(element)) {
    if (!text->GetText().empty()) texts.emplace_back(text->GetText());
  }
  return texts;
}

CElement& GuiRig::AddBox(CElement& parent, const gfx::IntRect& place, gfx::Color fill) {
  CElement& box = *CElement::Create(parent);
  box.SetPosition(place.left, place.top);
  box.SetSize(place.Width(), place.Height());
  box.SetFillColor(fill);
  return box;
}
