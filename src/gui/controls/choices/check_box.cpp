/*
 * Picks the picture for the tick and the look; activating the box reports the event and leaves
 * ticked_ alone, so the owner answers with SetTicked, which redraws.
 */
#include "gui/controls/choices/check_box.h"

void CCheckBox::SetTicked(bool ticked) {
  ticked_ = ticked;
  UpdateStateColors();
}

ImageReference CCheckBox::PictureOf(bool ticked, bool highlighted) const {
  const Look plain = ticked ? Look::Hover : Look::Normal, lit = ticked ? Look::HoverFocused : Look::Focused;
  return {.set = images_.normal.set, .index = images_[highlighted ? lit : plain].index};
}

void CCheckBox::UpdateStateColors() {
  const Look look = GetLookOrGreyed();
  const bool hovered = look == Look::Hover || look == Look::HoverFocused;
  if (hovered && !images_.hover) return;

  // Focus on a ticked box takes two pictures: the plain ticked one, and the highlighted empty one
  // laid over it as a ring.
  const bool ringed = look == Look::Focused && ticked_;
  if (!ShowPicture(*picture_, PictureOf(ticked_, hovered || (look == Look::Focused && !ringed))))
    HidePicture(*picture_);
  if (!ringed || !ShowPicture(*overlay_, PictureOf(false, true))) HidePicture(*overlay_);
}

void CCheckBox::OnActivate() {
  const Ref keepAlive(this);
  Report(ItemEvent::Activated);
  UpdateStateColors();
}

void CCheckBox::OnClick(const PointerEvent&) {
  if (IsEnabled()) OnActivate();
}
