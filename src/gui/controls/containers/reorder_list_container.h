#pragma once

#include "gui/controls/containers/focus_path.h"
#include "gui/controls/containers/list_container.h"
#include "gui/controls/layouts/reorder_layout.h"

// A column or a row, as Attr::ListDirection says, whose entries the pointer can drag into another order.
//
// An entry is known by the id of its element. A text of the kind IdList holds a uint16_t for each entry, in the order
// in which the entries were made; an entry keeps the first id that it is given.
//
// Raises Activated after a drop. The data is a std::span<const uint16_t>: the ids in their order on the screen.
class CReorderListContainer final : public CListContainer {
 public:
  CReorderListContainer() : CListContainer(Orientation::Horizontal) {}

  // Lays the entries out afresh and scrolls to the start.
  void ResetPosition();

  void ApplyAttributes(AttributeList attributes) override;
  void SetText(ItemData text) override;

  void OnPointerUp(const PointerEvent& event) override;
  bool OnKey(ActionCode action) override;
  void OnWidthChanged() override { FitViewport(); }
  void OnHeightChanged() override { FitViewport(); }
  void Notify(Notification code) override;

 private:
  bool Build() override;
  void FitViewport();
  void HandOutIds();
  void ReportOrder();
  void StepFocus(FocusStep step);
  bool RevealAndFocus(CElement* element);

  Ref<CReorderLayout> entries_;
};
