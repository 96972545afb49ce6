#pragma once

#include "gui/controls/base/control.h"
#include "gui/timing/timer_client.h"
#include "platform/partners/fan_curve_table.h"

enum class GaugeKind : uint32_t { History = 0, FanCurve = 1 };

// What Attr::GaugeSetup points to.
struct GaugeSetup {
  struct Range {
    uint16_t low = 0;
    uint16_t high = 0;
  };

  GaugeKind kind = GaugeKind::History;
  Range samples;  // a sample of `high` reaches the top, and one of 0 lies on the bottom
  Range duties = {};
};

// A small graph: the recent samples of a reading, one for each pixel of Attr::Width, or the curve that a fan follows.
// Raises Tick (no data) at the period of Attr::RefreshTicks.
class CGauge final : public CControl, private CTimerClient {
 public:
  // The oldest comes first.
  std::span<const uint16_t> GetSamples() const { return samples_; }
  // The oldest leaves.
  void AddSample(uint16_t sample);
  // With its curves in pixels.
  void SetCurveTable(const FanCurveTable& table);

  void ApplyAttributes(AttributeList attributes) override;
  CElement* GetChildHost() override { return &GetElement(); }

  void Paint(gfx::Canvas& canvas) override;
  bool PaintsNothing() const override { return false; }

 private:
  void OnTick() override { Raise(ItemEvent::Tick); }
  void ApplyOwn(const ATTRIBUTE_RECORD& attribute);
  void ClearSamples(int32_t count);

  void PaintCurve(gfx::Canvas& canvas) const;
  void PaintHistory(gfx::Canvas& canvas) const;
  void FillBelow(gfx::Canvas& canvas, std::span<const gfx::Point> line) const;

  GaugeSetup setup_;
  Vector<uint16_t> samples_;
  FanCurveTable table_{};
  ScreenPoint plotOffset_;
  gfx::Color curveColor_ = theme::graph::kCurve;
};
