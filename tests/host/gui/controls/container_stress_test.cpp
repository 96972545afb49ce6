#include <random>

#include "gui/controls/buttons/button.h"
#include "gui/controls/containers/box_container.h"
#include "gui/controls/containers/flow_container.h"
#include "gui/controls/containers/group_container.h"
#include "gui/controls/containers/horizontal_list_container.h"
#include "gui/controls/containers/reorder_list_container.h"
#include "gui/controls/containers/setup_page_container.h"
#include "gui/controls/containers/tree_node_container.h"
#include "gui/controls/containers/vertical_list_container.h"
#include "gui/controls/graphs/fan_curve_graph.h"
#include "tests/host/support/containers_fixture.h"
#include "tests/host/uefi/memory.h"

namespace {

// Containers of every kind, one inside the other.
class ContainerStressTest : public ContainersTest {
 protected:
  static constexpr int kSide = 300;

  template <class Control>
  Control& Put(CControl& parent, Attributes attributes, bool focusable = false) {
    auto& control = Add<Control>({.attributes = std::move(attributes), .focusable = focusable}, *parent.GetChildHost());
    controls[control.GetId()] = &control.GetElement();
    return control;
  }

  void Fill(CControl& parent, int count) {
    while (count-- > 0) Put<CButton>(parent, At(0, 0, 40, 30, {{Attr::FillColor, theme::kControl}}), true);
  }

  void AddBranch(CControl& parent, int depth) {
    auto& node =
        Put<CTreeNodeContainer>(parent, {{Attr::Width, 100}, {Attr::AutoHeight, true}, {Attr::Expandable, true}}, true);
    for (int child = 0; child < depth; ++child) AddBranch(node, depth - 1);
  }

  CElement& BuildScene() {
    auto& root = AddContainer<CPageContainer>(At(0, 0, kSide, kSide, {{Attr::Navigation, NavigationMode::TabCycles}}));
    auto& frame = Put<CKovaSetupPageContainer>(root, At(0, 0, 100, 200));
    Fill(Put<CHorizontalListContainer>(frame, At(0, 0, 100, 30, {{Attr::ActivateOnMove, true}})), 4);
    auto& rows = Put<CVerticalListContainer>(Put<CPageContainer>(frame, At(0, 30, 100, 170)), At(0, 0, 100, 170));
    for (int row = 0; row < 8; ++row) {
      Fill(Put<CGroupContainer>(rows, {{Attr::Width, 90}, {Attr::AutoHeight, true}, {Attr::Grouping, row % 3}}), 2);
    }
    auto& tree = Put<CVerticalListContainer>(root, At(100, 0, 100, 100));
    for (int branch = 0; branch < 5; ++branch) AddBranch(tree, 2);
    Fill(Put<CFlowContainer>(root, At(100, 100, 100, 100)), 4);
    Fill(Put<CBoxContainer>(root, At(200, 0, 100, 60, {{Attr::ListDirection, Orientation::Vertical}})), 2);
    Fill(Put<CReorderListContainer>(root, At(200, 60, 100, 140, {{Attr::ListDirection, Orientation::Vertical}})), 6);
    auto& graph = Put<CFanCurveGraph>(root, At(0, 200, kSide, 100));
    for (int point = 0; point < 5; ++point) Put<CControl>(graph, At(60 * point, 60 - 15 * point, 40, 40));
    graph.SetMode(FanProfile::Manual);
    return root.GetElement();
  }

  void DoAnything() {
    const host::Key keys[] = {SCAN_UP,  SCAN_DOWN,    SCAN_LEFT,      SCAN_RIGHT,   SCAN_HOME,
                              SCAN_END, SCAN_PAGE_UP, SCAN_PAGE_DOWN, host::kEnter, u'\t'};
    const auto anywhere = [&] { return ScreenPoint{Below(kSide), Below(kSide)}; };
    const ScreenPoint point = anywhere();
    switch (Below(6)) {
      case 0: return Drag(point, anywhere(), 2);
      case 1: return Click(point);
      default: return Press(keys[Below(std::size(keys))]);
    }
  }

  int Below(size_t limit) { return random() % limit; }

  std::mt19937 random{1};
  std::map<ItemId, WeakRef<CElement>> controls;
};

TEST_F(ContainerStressTest, RandomInputIsSafeWhileCallbacksRemoveControlsAndTheirContainers) {
  onEvent = [&](ItemId item, ItemEvent, void*) {
    CElement* victim = Below(10) == 0 ? controls[item].get() : nullptr;
    while (victim && victim->GetParent() != &Content() && (!ControlOf(victim) || Below(3) == 0)) {
      victim = victim->GetParent();
    }
    if (victim && victim->GetParent() != &Content()) victim->RemoveFromParent();
  };
  for (int round = 0; round < 10; ++round) {
    CElement& scene = BuildScene();
    for (int step = 0; step < 120; ++step) DoAnything();
    EXPECT_TRUE(MatchesFullRepaint()) << "round " << round;
    scene.RemoveFromParent();
  }
}

template <class... Containers>
void BuildEach(CElement& parent) {
  const auto build = [](CControl* container) {
    if (!container) return;
    const ATTRIBUTE_RECORD style[] = {{Attr::Width, 100}, {Attr::Height, 100}, {Attr::AutoHeight, true}};
    container->ApplyAttributes(style);
    CreateWidget<CControl>(*container->GetChildHost());
    container->OnKey(ACTION_DOWN);
  };
  (build(CreateWidget<Containers>(parent)), ...);
}

TEST_F(ContainerStressTest, AContainerIsBuiltWholeOrNotAtAll) {
  ForEachFailedAllocation([&] {
    BuildEach<CBoxContainer, CFlowContainer, CGroupContainer, CHorizontalListContainer, CVerticalListContainer,
              CReorderListContainer, CTreeNodeContainer, CFanCurveGraph>(Content());
    host::FailAllocation(0);
    while (CElement* child = Content().GetFirstChild()) child->RemoveFromParent();
  });
}

}  // namespace
