#include "gui/controls/graphs/gauge.h"

#include <algorithm>

#include "gui/controls/graphs/curve_outline.h"
#include "gui/images/image_cache.h"
#include "gui/timing/timer_service.h"
#include "image_ids.h"

void CGauge::ApplyAttributes(AttributeList attributes) {
  CControl::ApplyAttributes(attributes);
  for (const ATTRIBUTE_RECORD& attribute : attributes) ApplyOwn(attribute);
  GetElement().SetDrawImage(true);
}

void CGauge::ApplyOwn(const ATTRIBUTE_RECORD& attribute) {
  switch (attribute.id) {
    case Attr::Width: ClearSamples(attribute.Int()); break;
    case Attr::PlotOffsetX: plotOffset_.x = attribute.Int(); break;
    case Attr::PlotOffsetY: plotOffset_.y = attribute.Int(); break;
    case Attr::CurveColor: curveColor_ = attribute.Color(); break;
    case Attr::CurveTable:
      if (const auto* table = attribute.Pointer<FanCurveTable>()) table_ = *table;
      break;
    case Attr::GaugeSetup:
      if (const auto* setup = attribute.Pointer<GaugeSetup>()) setup_ = *setup;
      break;
    case Attr::RefreshTicks:
      CTimerService::GetInstance().RemoveTimersOf(*this);
      if (attribute.Int() > 0) CTimerService::GetInstance().AddCallbackTimer(*this, attribute.Int());
      break;
    default: break;
  }
}

void CGauge::ClearSamples(int32_t count) {
  samples_.Clear();
  (void)samples_.Resize(std::max(count, 0));  // without memory there is no history
}

void CGauge::AddSample(uint16_t sample) {
  if (samples_.empty()) return;
  *std::copy(samples_.begin() + 1, samples_.end(), samples_.begin()) = sample;
  GetElement().Invalidate();
}

void CGauge::SetCurveTable(const FanCurveTable& table) {
  table_ = table;
  GetElement().Invalidate();
}

void CGauge::Paint(gfx::Canvas& canvas) {
  CControl::Paint(canvas);
  setup_.kind == GaugeKind::History ? PaintHistory(canvas) : PaintCurve(canvas);
}

void CGauge::PaintCurve(gfx::Canvas& canvas) const {
  const FanCurve* chosen = table_.CurveOf(table_.profile);
  if (!chosen) return;
  FanCurve curve = *chosen;
  // The first point of a manual curve is only a limit for the others.
  if (table_.profile == FanProfile::Manual) curve.duties[0] = curve.duties[1];
  const gfx::IntRect plot{plotOffset_.x, plotOffset_.y, GetElement().GetWidth() - plotOffset_.x,
                          GetContentElement().GetHeight() - plotOffset_.y};
  canvas.DrawPolyline(OutlineOf(curve, plot), {.color = curveColor_, .antiAlias = true});
}

void CGauge::PaintHistory(gfx::Canvas& canvas) const {
  Vector<gfx::Point> line;
  if (setup_.samples.high == 0 || samples_.empty() || !line.Resize(samples_.size())) return;
  const int64_t height = GetElement().GetHeight();
  for (size_t x = 0; x < samples_.size(); ++x) {
    line[x] = gfx::PointAt(x, height - height * samples_[x] / setup_.samples.high);
  }
  FillBelow(canvas, line);
  canvas.DrawPolyline(line, {.color = theme::graph::kHistory, .antiAlias = true});
}

void CGauge::FillBelow(gfx::Canvas& canvas, std::span<const gfx::Point> line) const {
  const gfx::Bitmap* fill = CImageCache::GetInstance().GetByFileGuid(images_.normal.set, kImageGraphFill);
  if (!fill) return;
  const gfx::Rect whole = gfx::Rect::FromSize(GetElement().GetWidth(), GetElement().GetHeight());
  gfx::Path area;
  area.MoveTo({0, whole.bottom});
  for (const gfx::Point point : line) area.LineTo(point);
  area.LineTo({line.back().x, whole.bottom});

  const gfx::CanvasScope scope(canvas);
  canvas.ClipPath(area);
  canvas.DrawBitmapRect(*fill, whole);
}
