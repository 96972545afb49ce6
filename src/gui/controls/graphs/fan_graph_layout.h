#pragma once

#include <optional>

#include "gui/element/element.h"

// Lets the points of a fan curve be dragged, and keeps them a curve: in order from left to right, and never falling.
// The first and the last point are hidden anchors that limit the others. A tooltip follows the point that is dragged.
class CFanGraphLayout final : public CLayout {
 public:
  explicit CFanGraphLayout(CElement& graph) : graph_(&graph) {}
  ~CFanGraphLayout() override;

  // Shows the points between the anchors, or hides all and leaves them alone.
  void SetEditable(bool editable);
  void HideTooltip();

  void LayOut(CElement&) override {}
  void ChildAdded(CElement& host, CElement& point) override;
  void ChildRemoved(CElement& host, CElement& point) override;

 private:
  static constexpr size_t kCapacity = 11;

  // Of the topmost point, as a press raises the one that is dragged.
  std::optional<size_t> MovedIndex() const;
  void ConstrainX();
  void ConstrainY();
  std::optional<int32_t> LimitOfTemperature(size_t index) const;
  int32_t LimitedY(size_t index) const;
  void ShowChange(CElement& point);
  void ShowTooltip(const CElement& point);

  WeakRef<CElement> graph_;
  WeakRef<CElement> host_;
  bool editable_ = true;
  bool tooltipShown_ = false;
  // The last limit that was applied. Rounding, or neighbours that leave no room, may find fault with it again.
  WeakRef<CElement> limitedPoint_;
  int32_t limitedX_ = 0;
};
