#include "gui/input/input_dispatcher.h"

#include "gui/app/application.h"
#include "gui/controls/containers/page_container.h"
#include "platform/global.h"

// Any handler may destroy any element, so those that are needed after one are held weakly and checked again.

namespace {

constexpr int32_t kClickDistance = 20;

PointerEvent RelativeTo(const CElement& origin, ScreenPoint pointer, CElement* target) {
  return {pointer.x - origin.GetAbsoluteX(), pointer.y - origin.GetAbsoluteY(), target};
}

void Send(CElement* receiver, void (CElement::*handler)(const PointerEvent&), ScreenPoint pointer, CElement* target) {
  const Ref keepAlive(target);
  if (receiver) (receiver->*handler)(RelativeTo(*receiver, pointer, target));
}

CElement* Take(WeakRef<CElement>& element) { return std::exchange(element, nullptr); }

}  // namespace

CInputDispatcher& CInputDispatcher::GetInstance() {
  static constinit Global<CInputDispatcher> instance;
  return *instance;
}

CInputDispatcher::CInputDispatcher() {
  CApplication::GetInstance().AddPointerListener(*this);
  CApplication::GetInstance().AddKeyListener(focusGroup_);
}

CElement* CInputDispatcher::HitTest(ScreenPoint pointer) const {
  return root_ ? root_->HitTest(pointer.x, pointer.y, true) : nullptr;
}

void CInputDispatcher::OnPointerMove(ScreenPoint pointer) {
  pressPoint_.reset();
  const WeakRef<CElement> hit = HitTest(pointer);
  if (hovered_.get() != hit) Send(Take(hovered_), &CElement::OnHoverLeave, pointer, hit);
  if (pressed_) return Send(pressed_, &CElement::OnPointerDrag, pointer, hit);
  hovered_ = hit;
  Send(hit, &CElement::OnHoverEnter, pointer, hit);
}

void CInputDispatcher::OnLeftDown(ScreenPoint pointer) {
  CPageContainer::FinishAllSlides();
  CElement* hit = HitTest(pointer);
  if (!hit) return;
  pressed_ = hit;
  pressPoint_ = pointer;
  Send(hit, &CElement::OnPointerDown, pointer, hit);
}

void CInputDispatcher::OnLeftUp(ScreenPoint pointer) {
  const bool clicks = pressPoint_ && AreNear(*pressPoint_, pointer, kClickDistance);
  pressPoint_.reset();
  const WeakRef<CElement> pressed = Take(pressed_);
  if (!pressed) return;

  const WeakRef<CElement> hit = HitTest(pointer);
  CElement* focused = focusGroup_.FindEntry(FocusEntry::Current);
  const bool focusIsElsewhere = focused && focused != pressed;
  if (focusIsElsewhere) {
    const Ref target(hit.get());
    focused->OnPointerCancel(RelativeTo(target ? *target : *focused, pointer, target.get()));
  }
  Send(pressed, &CElement::OnPointerUp, pointer, hit);
  if (!clicks) return;
  if (focusIsElsewhere && pressed) focusGroup_.SetFocus(*pressed);
  Send(pressed, &CElement::OnClick, pointer, hit);
}

void CInputDispatcher::CancelPress() {
  pressPoint_.reset();
  OnLeftUp({});
}

// No element acts on the right button, but it takes the pointer just as the left one does.
void CInputDispatcher::OnRightDown(ScreenPoint pointer) {
  if (CElement* hit = HitTest(pointer)) pressed_ = hit;
}

void CInputDispatcher::OnRightUp(ScreenPoint pointer) { OnRightDown(pointer); }

void CInputDispatcher::OnAuxButton(ScreenPoint pointer) {
  CElement* hit = HitTest(pointer);
  Send(hit, &CElement::OnAuxButton, pointer, hit);
}
