#include "gui/element/element.h"

#include "gui/element/member_listener.h"
#include "gui/timing/update_queue.h"
#include "tests/host/gui/probe_widget.h"
#include "tests/host/support/gui_fixture.h"

namespace {

using gfx::IntRect;
using testing::ElementsAre;

class ColumnLayout final : public CLayout {
 public:
  void LayOut(CElement& host) override {
    int32_t y = 0;
    for (CElement& child : host.Children()) {
      if (!child.IsVisible() || child.GetExcludeFromLayout()) continue;
      child.SetY(y);
      y += child.GetHeight();
    }
  }

  void Count() { ++calls; }
  int calls = 0;
};

class ElementTest : public GuiTest {
 protected:
  ElementTest() { OpenGui(); }
  ~ElementTest() override { CloseGui(); }

  CElement& Probe(CElement& parent, const char* name, const IntRect& place = {0, 0, 10, 10}) {
    return ProbeWidget::Add(parent, log, name, place).GetElement();
  }
  static std::vector<CElement*> ChildrenOf(const CElement& parent) {
    std::vector<CElement*> children;
    for (CElement& child : parent.Children()) children.push_back(&child);
    return children;
  }

  EventLog log;
};

TEST_F(ElementTest, DescendantsFollowTheirAnchors) {
  CElement& fixed = AddBox(Content(), IntRect::At(500, 0, 10, 10));
  CElement& parent = AddBox(Content(), IntRect::At(100, 50, 200, 200));
  CElement& grandchild = AddBox(AddBox(parent, IntRect::At(10, 10, 50, 50)), IntRect::At(1, 2, 5, 5));
  parent.SetContentAnchor(&fixed);
  CElement& pinned = AddBox(parent, IntRect::At(7, 7, 5, 5));

  parent.SetPosition(200, 60);
  EXPECT_EQ(grandchild.GetBounds(), IntRect::At(211, 72, 5, 5));
  EXPECT_EQ(pinned.GetAbsoluteX(), 507);
  EXPECT_EQ(parent.GetOffsetX(grandchild), 11);

  fixed.RemoveFromParent();
  pinned.SetX(8);
  EXPECT_EQ(pinned.GetAbsoluteX(), 8);
}

TEST_F(ElementTest, AlignmentFollowsTheParentsSize) {
  CElement& parent = AddBox(Content(), IntRect::At(0, 0, 200, 100));
  CElement& child = AddBox(parent, IntRect::At(0, 0, 101, 20));
  child.SetMarginY(5);
  child.SetHAlign(Alignment::Centre);
  child.SetVAlign(Alignment::Far);
  EXPECT_EQ(child.GetBounds(), IntRect::At(49, 75, 101, 20));

  parent.SetSize(301, 50);
  EXPECT_EQ(child.GetBounds(), IntRect::At(100, 25, 101, 20));
  child.SetVAlign(Alignment::Near);
  EXPECT_EQ(child.GetY(), 5);

  // A margin waits for the next alignment, which a resize of any ancestor brings, also of one joined later.
  const Ref apart = MakeRef<CElement>();
  apart->SetSize(50, 50);
  CElement& inner = AddBox(*apart, IntRect::At(0, 0, 10, 10));
  inner.SetHAlign(Alignment::Near);
  inner.SetMarginX(7);
  CElement& holder = AddBox(Content(), IntRect::At(0, 0, 100, 100));
  holder.AddChild(*apart);
  EXPECT_EQ(inner.GetX(), 0);
  holder.SetWidth(120);
  EXPECT_EQ(inner.GetX(), 7);
}

TEST_F(ElementTest, AnAutomaticSizeTakesInTheVisibleChildren) {
  CElement& parent = AddBox(Content(), {});
  parent.SetAutoSize(true);
  parent.SetExtraWidthA(3);
  parent.SetExtraWidthB(4);
  AddBox(parent, IntRect::At(0, 0, 500, 500)).SetVisible(false);
  AddBox(parent, IntRect::At(10, 20, 30, 40));
  EXPECT_EQ(parent.GetBounds(), IntRect::FromSize(47, 60));
}

TEST_F(ElementTest, GrowingPushesAnElementBackInsideItsClipAncestor) {
  CElement& frame = AddBox(Content(), IntRect::At(100, 100, 200, 200));
  frame.SetClip(true);
  CElement& element = AddBox(AddBox(frame, IntRect::At(50, 50, 10, 10)), IntRect::At(100, -80, 10, 10));
  element.SetKeepInside(true);
  element.SetWidth(120);
  EXPECT_EQ(element.GetBounds(), IntRect::At(180, 100, 120, 10));
}

TEST_F(ElementTest, ALayoutFollowsItsChildrenAndForgetsRemovedOnes) {
  CElement& host = AddBox(Content(), IntRect::FromSize(100, 100));
  const WeakRef<CLayout> replaced = host.SetLayout(MakeRef<ColumnLayout>().get());
  CLayout* layout = host.SetLayout(MakeRef<ColumnLayout>().get());
  EXPECT_FALSE(replaced);

  CElement &a = Probe(host, "a"), &b = Probe(host, "b"), &c = Probe(host, "c");
  a.SetHeight(25);
  EXPECT_EQ(c.GetY(), 35);
  b.SetVisible(false);
  EXPECT_EQ(c.GetY(), 25);

  b.RemoveFromParent();
  CElement& bare = AddBox(host, {});
  bare.SendToBack();
  c.SendToBack();
  layout->BuildFocusChain(host);
  EXPECT_THAT(ChildrenOf(host), ElementsAre(&a, &c, &bare));
  EXPECT_EQ(c.GetY(), 25);
}

TEST_F(ElementTest, HitTestsPassThroughWhatTakesNoInput) {
  CElement& frame = AddBox(Content(), IntRect::At(0, 0, 100, 100));
  CElement& button = Probe(frame, "button", IntRect::At(50, 50, 100, 100));
  CElement& veil = AddBox(Content(), IntRect::At(0, 0, 300, 300));
  EXPECT_EQ(Content().HitTest(60, 60, false), &veil);
  EXPECT_EQ(Content().HitTest(60, 60, true), &button);
  EXPECT_EQ(Content().HitTest(149, 149, true), &button);
  EXPECT_EQ(Content().HitTest(150, 149, true), &Content());

  frame.SetClip(true);
  EXPECT_EQ(Content().HitTest(120, 120, true), &Content());
  frame.SetVisible(false);
  EXPECT_EQ(Content().HitTest(60, 60, true), &Content());
}

TEST_F(ElementTest, ListenersHearOnceOfChangesThatShareABitWithTheirMask) {
  CElement& element = AddBox(Content(), IntRect::FromSize(10, 10));
  auto owner = MakeRef<ColumnLayout>();
  CUpdateListener* listener = Listen(element, ChangeMask::X, *owner, &ColumnLayout::Count);
  const auto callsAfter = [&](const std::function<void()>& change) {
    change();
    CUpdateQueue::GetInstance().Flush();
    return std::exchange(owner->calls, 0);
  };

  EXPECT_EQ(callsAfter([&] { element.SetX(1), element.SetX(2); }), 1);
  EXPECT_EQ(callsAfter([&] { element.SetX(2); }), 1);
  EXPECT_EQ(callsAfter([&] { element.SetY(5), element.SetWidth(5); }), 0);
  EXPECT_EQ(callsAfter([&] { element.BringToFront(); }), 1);
  EXPECT_EQ(callsAfter([&] { element.SetX(3), element.RemoveChangeListener(*listener); }), 0);

  Listen(element, ChangeMask::X, *owner, &ColumnLayout::Count);
  owner = nullptr;
  element.SetX(4);
  CUpdateQueue::GetInstance().Flush();
}

TEST_F(ElementTest, TheFocusSearchTriesTheCurrentChildFirstAndSkipsWhatCannotTakeIt) {
  CElement& hidden = AddBox(Content(), {});
  Probe(hidden, "hidden");
  hidden.SetVisible(false);
  CElement& group = AddBox(Content(), {});
  Probe(group, "disabled").SetEnabled(false);
  CElement &first = Probe(group, "first"), &middle = Probe(group, "middle"), &last = Probe(group, "last");
  EXPECT_EQ(CElement::FindNextFocusable(&hidden), &first);
  EXPECT_EQ(CElement::FindPrevFocusable(&group), &last);
  EXPECT_EQ(CElement::FindPrevFocusable(first.GetPrevSibling()), nullptr);

  group.SetCurrentChild(&middle);
  EXPECT_EQ(CElement::FindNextFocusable(&hidden), &middle);
  const Ref held(&middle);
  middle.RemoveFromParent();
  EXPECT_EQ(group.GetCurrentChild(), nullptr);
}

TEST_F(ElementTest, TheHighlightGoesToTheEndOfTheCurrentChain) {
  CElement& list = AddBox(Content(), {});
  CElement& row = AddBox(list, {});
  CElement &a = Probe(row, "a"), &b = Probe(row, "b");
  list.SetHighlightFollowsFocus(true);
  list.SetCurrentChild(&row);
  for (CElement* current : {&a, &b}) {
    row.SetCurrentChild(current);
    list.UpdateHighlight();
  }
  b.RemoveFromParent();
  list.UpdateHighlight();
  EXPECT_THAT(log, ElementsAre("a lit", "a unlit", "b lit", "b destroyed"));
  EXPECT_TRUE(row.IsHighlighted());
}

TEST_F(ElementTest, NotificationsFindTheirWidgetsWhileTheTreeChanges) {
  CElement& top = Probe(Content(), "top");
  CElement& bare = AddBox(top, {});
  ProbeWidget& a = ProbeWidget::Add(bare, log, "a", {});
  Probe(bare, "b").SetId(7);
  top.FindById(7)->NotifyAncestor(Notification::Up);
  EXPECT_THAT(std::exchange(log, {}), ElementsAre("top notify"));

  a.on["notify"] = [&] { a.GetElement().RemoveFromParent(); };
  top.NotifySubtree(Notification::Collapse);
  EXPECT_THAT(log, ElementsAre("top notify", "a notify", "a destroyed", "b notify"));
}

TEST_F(ElementTest, ARefToAWidgetKeepsItAndItsSubtree) {
  CElement& page = AddBox(Content(), {});
  Ref widget(&ProbeWidget::Add(page, log, "widget", {}));
  Probe(widget->GetElement(), "part");
  const WeakRef<CWidget> weak = widget.get();

  page.RemoveFromParent();
  EXPECT_EQ(widget->GetElement().GetParent(), nullptr);
  EXPECT_THAT(log, ElementsAre());
  widget = nullptr;
  EXPECT_THAT(log, ElementsAre("part destroyed", "widget destroyed"));
  EXPECT_FALSE(weak);
}

}  // namespace
