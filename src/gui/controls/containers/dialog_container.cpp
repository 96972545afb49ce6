#include "gui/controls/containers/dialog_container.h"

namespace {

constexpr uint32_t kDialogSlideMilliseconds = 400;
constexpr uint32_t kDialogSlideTag = 2;

}  // namespace

CDialogContainer::CDialogContainer() : slide_(this, kDialogSlideMilliseconds) { slide_.tag = kDialogSlideTag; }

void CDialogContainer::Notify(Notification code) {
  switch (code) {
    case Notification::Left:
    case Notification::Up: return CycleFocus(FocusStep::Previous);
    case Notification::Right:
    case Notification::Down:
    case Notification::Tab: return CycleFocus(FocusStep::Next);
    case Notification::FocusEntered: RecordFocusPath(GetElement()); return GetElement().UpdateHighlight();
    default: return;
  }
}

void CDialogContainer::CycleFocus(FocusStep step) {
  const CElement* current = GetElement().GetCurrentChild();
  if (current) GiveFocus(FindFocusableBeside(GetElement(), current, step, AtEnd::Wrap));
}

void CDialogContainer::StartSlide(ScreenPoint start, ScreenPoint end, ScreenPoint rest) {
  start_ = start;
  end_ = end;
  rest_ = rest;
  slide_.Start();
}

void CDialogContainer::OnAnimationStep(uint32_t tag, double progress) {
  if (tag != kDialogSlideTag) return CPageContainer::OnAnimationStep(tag, progress);
  GetElement().SetPosition(static_cast<int32_t>(start_.x + (end_.x - start_.x) * progress),
                           static_cast<int32_t>(start_.y + (end_.y - start_.y) * progress));
}

void CDialogContainer::OnAnimationFinished(uint32_t tag) {
  if (tag != kDialogSlideTag) return CPageContainer::OnAnimationFinished(tag);
  GetElement().SetPosition(rest_.x, rest_.y);
}
