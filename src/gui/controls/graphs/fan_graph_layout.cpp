#include "gui/controls/graphs/fan_graph_layout.h"

#include <algorithm>

#include "gui/app/main_window.h"
#include "gui/controls/graphs/fan_plot.h"
#include "gui/controls/layouts/draggable_child.h"
#include "gui/display/compositor.h"
#include "gui/element/member_listener.h"
#include "lib/format.h"
#include "platform/partners/fan_curve_table.h"

namespace {

using fan_plot::TemperatureAt;

constexpr size_t kLastPoint = FanCurve::kPoints - 1;
constexpr int32_t kLeastDegreesApart = 5;

// The tooltip, from the pointer.
constexpr int32_t kTooltipDrop = 32;
constexpr int32_t kTooltipWidth = 140;
constexpr int32_t kTooltipHeight = 25;
constexpr int32_t kRoomToTheRight = 115;
constexpr int32_t kRoomBelow = kTooltipDrop + kTooltipHeight;
constexpr size_t kTooltipLength = 100;

// `left` does not end a whole degree before `right` begins.
bool Crowds(const CElement& left, const CElement& right) {
  return TemperatureAt(left.GetX() + left.GetWidth()) >= TemperatureAt(right.GetX());
}

void MoveToY(CElement& point, int32_t y) { point.PlaceAt(point.GetX(), y); }

}  // namespace

CFanGraphLayout::~CFanGraphLayout() { HideTooltip(); }

void CFanGraphLayout::ChildAdded(CElement& host, CElement& point) {
  host_ = &host;
  SetDraggable(point, true);
  Listen(point, ChangeMask::X, *this, &CFanGraphLayout::ConstrainX);
  Listen(point, ChangeMask::Y, *this, &CFanGraphLayout::ConstrainY);
  if (Children().size() < kCapacity) Append(point);
  point.SetVisible(false);
}

void CFanGraphLayout::ChildRemoved(CElement&, CElement& point) { SetDraggable(point, false); }

void CFanGraphLayout::SetEditable(bool editable) {
  editable_ = editable;
  const auto points = Children();
  for (CElement* point : points) point->SetVisible(editable && point != points.front() && point != points.back());
}

std::optional<size_t> CFanGraphLayout::MovedIndex() const {
  if (!editable_ || !host_) return std::nullopt;
  const auto points = Children();
  const auto moved = std::find(points.begin(), points.end(), host_->GetLastChild());
  if (moved == points.end()) return std::nullopt;
  return moved - points.begin();
}

void CFanGraphLayout::ConstrainX() {
  const std::optional<size_t> index = MovedIndex();
  if (!index) return;
  CElement& point = *Children()[*index];
  const bool alreadyLimited = limitedPoint_ == &point && limitedX_ == point.GetX();
  if (const auto degrees = LimitOfTemperature(*index); degrees && point.IsVisible() && !alreadyLimited) {
    limitedPoint_ = &point;
    limitedX_ = fan_plot::XOfTemperature(*degrees);
    point.PlaceAt(limitedX_, point.GetY());
  }
  ShowChange(point);
}

// Nothing when the point may stay where it is. It may reach an anchor, but keeps its distance from other points.
std::optional<int32_t> CFanGraphLayout::LimitOfTemperature(size_t index) const {
  const auto points = Children();
  if (index == 0 || index >= kLastPoint || index + 1 >= points.size()) return std::nullopt;
  const CElement &left = *points[index - 1], &point = *points[index], &right = *points[index + 1];
  const bool leftIsAnchor = index == 1, rightIsAnchor = index + 1 == kLastPoint;
  if (leftIsAnchor ? point.GetX() < left.GetX() : Crowds(left, point)) {
    return TemperatureAt(left.GetX()) + (leftIsAnchor ? 0 : kLeastDegreesApart);
  }
  if (rightIsAnchor ? point.GetX() > right.GetX() : Crowds(point, right)) {
    return TemperatureAt(right.GetX()) - (rightIsAnchor ? 0 : kLeastDegreesApart);
  }
  return std::nullopt;
}

// The point pushes the earlier ones down and the later ones up. A greater y is a lower duty.
void CFanGraphLayout::ConstrainY() {
  const std::optional<size_t> index = MovedIndex();
  if (!index) return;
  const auto points = Children();
  const int32_t y = LimitedY(*index);
  MoveToY(*points[*index], y);
  for (size_t earlier = *index; earlier-- > 0 && points[earlier]->IsVisible() && points[earlier]->GetY() < y;) {
    MoveToY(*points[earlier], y);
  }
  for (size_t later = *index; ++later < points.size() && points[later]->IsVisible() && points[later]->GetY() > y;) {
    MoveToY(*points[later], y);
  }
  ShowChange(*points[*index]);
}

// Inside the host, and between the duties of the anchors.
int32_t CFanGraphLayout::LimitedY(size_t index) const {
  const CElement &point = *Children()[index], &first = *Children().front(), &last = *Children().back();
  int32_t y = AxisLimits{0, host_->GetHeight() - point.GetHeight()}.Clamp(point.GetY());
  if (&point != &first && !first.IsVisible()) y = std::min(y, first.GetY());
  if (&point != &last && !last.IsVisible()) y = std::max(y, last.GetY());
  return y;
}

void CFanGraphLayout::ShowChange(CElement& point) {
  if (graph_) graph_->Invalidate();
  if (IsDragged(point)) ShowTooltip(point);
}

void CFanGraphLayout::ShowTooltip(const CElement& point) {
  const CMainWindow& window = CMainWindow::GetInstance();
  const int32_t x = window.GetCursor().GetAbsoluteX(), y = window.GetCursor().GetAbsoluteY();
  if (x + kRoomToTheRight >= window.GetWidth() || y + kRoomBelow >= window.GetHeight()) return HideTooltip();

  CElement& badge = window.GetBadge().GetElement();
  badge.SetPosition(x, y + kTooltipDrop);
  badge.SetSize(kTooltipWidth, kTooltipHeight);
  badge.SetVisible(true);
  badge.BringToFront();
  CHAR16 text[kTooltipLength];
  FormatUnicode(text, u"Temperature: %d°C\nFan Power Duty: %d%%", TemperatureAt(point.GetX()),
                fan_plot::DutyAt(point.GetY()));
  window.GetBadge().SetText(text);
  tooltipShown_ = true;
}

void CFanGraphLayout::HideTooltip() {
  CElement* badge = std::exchange(tooltipShown_, false) ? CCompositor::GetInstance().overlay.get() : nullptr;
  if (!badge) return;
  badge->SetVisible(false);
  badge->SetPosition(0, 0);
  badge->SetSize(0, 0);
  badge->SendToBack();
}
