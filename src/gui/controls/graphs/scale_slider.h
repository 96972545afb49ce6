#pragma once

#include <array>

#include "gui/controls/base/control.h"
#include "gui/widget/text_widget.h"

// A round dial for a number from 0 to 900: two needles over a scale, and the number near the middle. Angles are in
// degrees, clockwise from three o'clock; the needles' pictures point upward. Raises nothing.
class CScaleSlider final : public CControl {
 public:
  void ApplyAttributes(AttributeList attributes) override;
  void SetText(ItemData text) override;
  void SetValue(ControlValue value) override;
  CElement* GetChildHost() override { return &GetElement(); }

  void Paint(gfx::Canvas& canvas) override;
  bool PaintsNothing() const override { return false; }
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  static constexpr size_t kPictures = 3;  // the background, then the needles

  bool Build() override;
  void ApplyPicture(size_t which, const ATTRIBUTE_RECORD& attribute);
  void PaintTick(gfx::Canvas& canvas, int32_t turned) const;
  void PaintLabel(gfx::Canvas& canvas, int32_t turned, float baseline) const;
  int32_t Sweep() const { return endAngle_ - startAngle_; }

  std::array<CElement*, 2> needles_{};
  CTextWidget* number_ = nullptr;
  std::array<ImageReference, kPictures> pictures_;
  int32_t startAngle_ = 0;
  int32_t endAngle_ = 0;
  NumberBase base_ = NumberBase::Signed;
};
