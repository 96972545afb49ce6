#include "gui/controls/graphs/fan_curve_graph.h"

#include <algorithm>

#include "gui/timing/update_queue.h"

bool CFanCurveGraph::Build() {
  if (!CControl::Build()) return false;
  points_ = CElement::Create(GetContentElement());
  layout_ = MakeRef<CFanGraphLayout>(GetElement());
  return points_ && points_->SetLayout(layout_.get());
}

void CFanCurveGraph::ApplyAttributes(AttributeList attributes) {
  CControl::ApplyAttributes(attributes);
  for (const ATTRIBUTE_RECORD& attribute : attributes) {
    if (attribute.id == Attr::PlotOffsetX) plotOffset_.x = attribute.Int();
    if (attribute.id == Attr::PlotOffsetY) plotOffset_.y = attribute.Int();
    if (attribute.id == Attr::CurveTable && attribute.Pointer<FanCurveTable>()) {
      SetTable(*attribute.Pointer<FanCurveTable>());
    }
  }
  GetElement().Invalidate();
}

void CFanCurveGraph::SetTable(const FanCurveTable& source) {
  table = source;
  fanOff = source.fanOff != 0;
  curveForm = source.curveForm;
  fan = source.fan;
}

void CFanCurveGraph::SetMode(FanProfile mode) {
  mode_ = mode;
  layout_->SetEditable(mode == FanProfile::Manual);
  GetElement().Invalidate();
}

// Those for which a curve has room.
std::span<CElement* const> CFanCurveGraph::Points() const {
  return layout_->Children().first(std::min(layout_->Children().size(), FanCurve::kPoints));
}

FanCurve CFanCurveGraph::GetPoints() const {
  FanCurve curve = table.manual;
  for (size_t index = 0; const CElement* point : Points()) {
    curve.temperatures[index] = point->GetX();
    curve.duties[index++] = point->GetY();
  }
  return curve;
}

void CFanCurveGraph::StorePoints() {
  table.manual = GetPoints();
  table.fanOff = fanOff;
  table.curveForm = curveForm;
  if (mode_ == FanProfile::Manual) modified = false;
}

void CFanCurveGraph::RestorePoints() {
  if (mode_ != FanProfile::Manual) return;
  for (size_t index = 0; CElement * point : Points()) {
    point->PlaceAt(table.manual.temperatures[index], table.manual.duties[index]);
    ++index;
  }
  StorePoints();
  GetElement().Invalidate();
}

void CFanCurveGraph::Paint(gfx::Canvas& canvas) {
  CControl::Paint(canvas);
  if (Points().empty()) return;
  const auto draw = [&canvas](const CurveOutline& outline, gfx::Color color) {
    canvas.DrawPolyline(outline, {.color = color, .strokeWidth = theme::graph::kCurveWidth});
  };
  if (mode_ == FanProfile::Manual) {
    draw(ManualOutline(table.manual), theme::graph::kStoredCurve);
    draw(ManualOutline(GetPoints()), theme::graph::kEditedCurve);
  } else if (const FanCurve* preset = table.CurveOf(mode_)) {
    draw(OutlineOf(*preset, Plot()), theme::graph::kCurve);
  }
}

gfx::IntRect CFanCurveGraph::Plot() const {
  return {plotOffset_.x, plotOffset_.y, GetElement().GetWidth() - plotOffset_.x,
          GetContentElement().GetHeight() - plotOffset_.y};
}

// The left anchor is no part of the line.
CurveOutline CFanCurveGraph::ManualOutline(FanCurve curve) const {
  curve.temperatures[0] = curve.temperatures[1];
  curve.duties[0] = curve.duties[1];
  CurveOutline outline = OutlineOf(curve, Plot());
  if (fanOff) outline[1] = {outline[2].x, outline[0].y};
  return outline;
}

void CFanCurveGraph::OnPointerUp(const PointerEvent&) {
  CUpdateQueue::GetInstance().Flush();  // the last move may not have met its limits yet
  GetElement().Invalidate();
  layout_->HideTooltip();
  modified = true;
  if (id_ != 0) Raise(ItemEvent::Activated);
}

void CFanCurveGraph::OnWidthChanged() {
  CControl::OnWidthChanged();
  points_->SetWidth(GetContentElement().GetWidth());
}

void CFanCurveGraph::OnHeightChanged() {
  CControl::OnHeightChanged();
  points_->SetHeight(GetContentElement().GetHeight());
}
