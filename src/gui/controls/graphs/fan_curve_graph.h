#pragma once

#include "gui/controls/base/control.h"
#include "gui/controls/graphs/curve_outline.h"
#include "gui/controls/graphs/fan_graph_layout.h"

// Draws the curve of one of a fan's profiles. Its five children are the points of the manual curve, of which the middle
// three can be dragged. All curves here are in the pixels of fan_plot.h. Raises Activated, without data, when a drag
// ends.
class CFanCurveGraph final : public CControl {
 public:
  FanProfile GetMode() const { return mode_; }
  // Points are hidden when they are added, so call this after the last.
  void SetMode(FanProfile mode);

  // Where the points are now.
  FanCurve GetPoints() const;
  // Writes them into the table as its manual curve, and with them `fanOff` and `curveForm`. Repaints nothing.
  void StorePoints();
  // In manual mode: moves the points back to the table's curve, and stores them.
  void RestorePoints();

  void ApplyAttributes(AttributeList attributes) override;
  CElement* GetChildHost() override { return points_; }

  void Paint(gfx::Canvas& canvas) override;
  bool PaintsNothing() const override { return false; }
  void OnPointerUp(const PointerEvent& event) override;
  bool OnKey(ActionCode) override { return false; }
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  void Notify(Notification code) override { GetElement().NotifyAncestor(code); }

  // Whoever changes the first two invalidates the element. Attr::CurveTable sets the first four.
  FanCurveTable table{};
  bool fanOff = false;  // the manual curve rises from the bottom, at its first point
  uint32_t curveForm = 0;
  FanId fan{};
  bool modified = false;  // by a drag, since the points were last stored in manual mode

 private:
  bool Build() override;
  void SetTable(const FanCurveTable& source);
  std::span<CElement* const> Points() const;
  gfx::IntRect Plot() const;
  CurveOutline ManualOutline(FanCurve curve) const;

  CElement* points_ = nullptr;
  Ref<CFanGraphLayout> layout_;
  FanProfile mode_ = FanProfile::Manual;
  ScreenPoint plotOffset_;
};
