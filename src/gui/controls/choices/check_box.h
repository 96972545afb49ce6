#pragma once

#include "gui/controls/display/image.h"

// A small box that can be ticked. Raises Activated, without data; the tick is for its owner to set.
//
// Its four pictures come from the set of Attr::ImageSet: Image is the empty box and ImageHover the ticked one;
// ImageFocused and ImageHoverFocused are the same two, highlighted. The middle of ImageFocused must be clear, as it is
// also laid over the tick.
class CCheckBox final : public CImage {
 public:
  bool IsTicked() const { return ticked_; }
  void SetTicked(bool ticked);

  void OnActivate() override;
  void UpdateStateColors() override;

  void OnClick(const PointerEvent& event) override;
  bool OnKey(ActionCode action) override { return ActivateOnEnter(action); }

 private:
  ImageReference PictureOf(bool ticked, bool highlighted) const;

  bool ticked_ = false;
};
