#pragma once

#include "gui/controls/containers/fitted_container.h"
#include "gui/controls/containers/focus_path.h"
#include "gui/controls/containers/tree_node_header.h"
#include "gui/widget/text_widget.h"

class CVerticalListContainer;

// A labelled line of a tree, with its branch below it. The top nodes stand in a vertical list. A node starts collapsed;
// to open or close a whole tree, send Expand or Collapse with NotifySubtree.
//
// Raises Activated (no data) for Enter and for a click at its right end, and RowFocused when it takes the focus (the
// data is an int32_t, kRowFocusArgument).
class CTreeNodeContainer final : public CFittedContainer {
 public:
  static constexpr WidgetClass kClass{u"CTreeNodeContainer"};

  CTreeNodeContainer() { SetClassName(&kClass); }

  void ApplyAttributes(AttributeList attributes) override;
  void SetText(ItemData text) override;
  // Collapses the node. A disabled one is hidden too, and a nested one until its parent expands.
  void SetState(ControlState state) override;
  void OnActivate() override;
  void UpdateStateColors() override;

  void SetExpanded(bool expanded);

  void OnClick(const PointerEvent& event) override;
  void OnHoverEnter(const PointerEvent& event) override;
  void OnHoverLeave(const PointerEvent& event) override;
  bool OnKey(ActionCode action) override;
  void OnFocusIn() override;
  void OnFocusOut() override;
  void OnWidthChanged() override;
  void Notify(Notification code) override;

 private:
  struct Pictures {
    uint16_t expanded = 0, collapsed = 0, icon = 0, iconUnderPointer = 0;
  };

  bool Build() override;
  void ApplyOwnAttribute(const ATTRIBUTE_RECORD& attribute);

  CTreeNodeContainer* ParentNode() const;
  CVerticalListContainer* EnclosingList() const;
  CTreeNodeContainer* PreviousNode() const;
  CTreeNodeContainer* NextNode() const;
  CTreeNodeContainer* StepFocus(FocusStep step);
  void TurnPage(FocusStep step);

  CTreeNodeHeader* header_ = nullptr;
  CTextWidget* label_ = nullptr;
  Pictures pictures_;
  bool expandable_ = false;
  bool expanded_ = false;
  bool pointerOnIcon_ = false;
};
