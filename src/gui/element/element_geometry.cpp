// CElement: position, size, alignment and layout.
#include <algorithm>

#include "gui/display/compositor.h"
#include "gui/element/element.h"
#include "gui/widget/widget.h"

namespace {

// How far [start, end) must move to lie inside [low, high). The low edge wins.
int32_t ShiftInto(int32_t start, int32_t end, int32_t low, int32_t high) {
  // In a room from 0 to 100, a span from -5 to 25 gives 5, one from 90 to 120 gives -20, and one
  // from 10 to 40 gives 0.
  if (start < low) return low - start;
  return end > high ? high - end : 0;
}

}  // namespace

gfx::IntRect CElement::GetBounds() const { return gfx::IntRect::At(x_.absolute, y_.absolute, x_.size, y_.size); }

bool CElement::ContainsPoint(int32_t x, int32_t y) const { return GetBounds().Contains(x, y); }

bool CElement::IsOnScreen() const { return GetBounds().Intersects(CCompositor::GetInstance().GetScreenRect()); }

void CElement::SetX(int32_t x) {
  // Compared before MoveTo overwrites the offset. It decides only whether the parent is refitted;
  // the listeners and the delegate are told either way.
  const bool differs = x != x_.offset;
  MoveTo(x, y_.offset);
  AnnounceGeometry(ChangeMask::X, differs);
}

void CElement::SetY(int32_t y) {
  const bool differs = y != y_.offset;
  MoveTo(x_.offset, y);
  AnnounceGeometry(ChangeMask::Y, differs);
}

void CElement::SetPosition(int32_t x, int32_t y) {
  const bool differs = x != x_.offset || y != y_.offset;
  MoveTo(x, y);
  AnnounceGeometry(ChangeMask::X | ChangeMask::Y, differs);
}

void CElement::PlaceAt(int32_t x, int32_t y) {
  if (x == x_.offset && y == y_.offset) return;
  MoveTo(x, y);
  // Passing false keeps the parent from being refitted, which would start its layout again from
  // inside that same layout.
  AnnounceGeometry(ChangeMask::X | ChangeMask::Y, false);
}

void CElement::MoveTo(int32_t x, int32_t y) {
  x_.offset = x;
  y_.offset = y;
  // Compares screen positions, not offsets, because a new anchor moves the element while its
  // offset stays. Offset 10 under an anchor at 100 stays only if the absolute position is already
  // 110.
  const bool stays = x_.absolute == x + (anchor_ ? anchor_->x_.absolute : 0) &&
                     y_.absolute == y + (anchor_ ? anchor_->y_.absolute : 0);
  if (stays) return InvalidateBounds();
  // Once for the place it leaves and once for the place it reaches; a single call would leave the
  // other area stale.
  InvalidateSubtree();
  UpdateAbsolutePositions();
  InvalidateSubtree();
}

void CElement::UpdateAbsolutePositions() {
  // Has to be read before the absolute position changes, as IsOnScreen works from that.
  const bool wasOnScreen = IsOnScreen();
  x_.absolute = x_.offset + (anchor_ ? anchor_->x_.absolute : 0);
  y_.absolute = y_.offset + (anchor_ ? anchor_->y_.absolute : 0);
  // A cache above stays right only while everything in it moves as one.
  if (anchor_ != parent_ || IsOnScreen() != wasOnScreen) DropCaches();
  if (!wasOnScreen && IsOnScreen()) SchedulePaint();  // the subtree may have given up its layers
  // Comes last, because children anchored here add their offsets to the absolute position just
  // computed.
  for (CElement* child = firstChild_; child; child = child->nextSibling_) child->UpdateAbsolutePositions();
}

void CElement::AnnounceGeometry(ChangeMask change, bool differs) {
  static constexpr struct {
    ChangeMask change;
    void (CWidget::*handler)();
  } kHandlers[] = {{ChangeMask::X, &CWidget::OnXChanged},
                   {ChangeMask::Y, &CWidget::OnYChanged},
                   {ChangeMask::Width, &CWidget::OnWidthChanged},
                   {ChangeMask::Height, &CWidget::OnHeightChanged}};

  // Listeners and handlers may remove the element from its parent, which could destroy it in the
  // middle of this call.
  const Ref keepAlive(this);
  NotifyChange(change);
  for (const auto& entry : kHandlers) {
    // The delegate is looked up anew for each entry, since the handler before may have replaced
    // it.
    if (delegate_ && SharesBit(entry.change, change)) (delegate_->*entry.handler)();
  }
  // The parent is read only now, after the handlers, which may have changed it. An element
  // excluded from layouts still counts for the parent's automatic size.
  if (differs && parent_) parent_->Refit(!excludeFromLayout_);
}

void CElement::SetWidth(int32_t width) { Resize(x_, width, ChangeMask::Width); }

void CElement::SetHeight(int32_t height) { Resize(y_, height, ChangeMask::Height); }

void CElement::SetSize(int32_t width, int32_t height) {
  // The handlers run by SetWidth may let go of the element before SetHeight is reached.
  const Ref keepAlive(this);
  SetWidth(width);
  SetHeight(height);
}

void CElement::Resize(Axis& axis, int32_t size, ChangeMask change) {
  const Ref keepAlive(this);
  const bool differs = size != axis.size;
  if (differs) {
    Rearrange(axis.size, size);
    // Rearrange drops the caches from the parent upwards only, so the element's own is cleared
    // here. The layer goes as well, because it has the old size.
    cacheValid_ = false;
    layer_.reset();
  }
  // The layout is held while it runs, as the work may lead to SetLayout and replace it. This and
  // the steps below also run when the size stays the same.
  if (const Ref layout = layout_) layout->LayOut(*this);
  if (parent_) parent_->Relayout();
  // Centred and far-aligned offsets depend on the size, so they are computed again for this
  // element and for those inside it.
  ApplyAlignment();
  Invalidate();
  // The parent was laid out above already; what moved since then laid it out again itself.
  AnnounceGeometry(change, false);
  // Only the fit, not Refit, as a second layout of the parent is not wanted here.
  if (differs && parent_) parent_->FitToChildren();
  // Last, because it needs the final size and position.
  if (keepInside_) KeepInsideClipAncestor();
}

void CElement::SetAnchor(CElement* anchor) {
  anchor_ = anchor;
  Invalidate();
  // The offset is kept, so the element jumps: at offset 10, going from an anchor at 100 to one at
  // 300 moves it from 110 to 310.
  SetPosition(x_.offset, y_.offset);
}

void CElement::SetHAlign(Alignment alignment) {
  x_.alignment = alignment;
  // Must come before ApplyAlignment, which returns at once on an unmarked element. Going back to
  // None does not remove the mark, and leaves the element where it is.
  if (alignment != Alignment::None) MarkAligned();
  ApplyAlignment();
  Invalidate();
}

void CElement::SetVAlign(Alignment alignment) {
  y_.alignment = alignment;
  if (alignment != Alignment::None) MarkAligned();
  ApplyAlignment();
  Invalidate();
}

int32_t CElement::Axis::AlignedOffset(int32_t parentSize) const {
  // With a parent of 100, a size of 30 and a margin of 10, Near gives 10, Centre 35 and Far 60.
  // Centre ignores the margin.
  if (alignment == Alignment::Near) return margin;
  if (alignment == Alignment::Centre) return (parentSize - size) / 2;
  return alignment == Alignment::Far ? parentSize - margin - size : offset;
}

void CElement::ApplyAlignment() {
  if (!alignedWithin_) return;
  if (parent_ && x_.alignment != Alignment::None) SetX(x_.AlignedOffset(parent_->x_.size));
  // The parent is tested again because the handlers run by SetX may have detached the element.
  if (parent_ && y_.alignment != Alignment::None) SetY(y_.AlignedOffset(parent_->y_.size));
  for (CElement& child : Children()) child.ApplyAlignment();
}

// Every ancestor of a marked element is marked, so the walk up ends at the first that is.
void CElement::MarkAligned() {
  for (CElement* element = this; element && !element->alignedWithin_; element = element->parent_)
    element->alignedWithin_ = true;
}

void CElement::FitToChildren() {
  if (!autoSize_ && !x_.automatic && !y_.automatic) return;
  // Starting from 0, children that lie wholly at negative offsets do not count. With no visible
  // child the height becomes 0 and the width just the two extras.
  int32_t right = 0;
  int32_t bottom = 0;
  for (const CElement* child = firstChild_; child; child = child->nextSibling_) {
    if (!child->visible_) continue;
    right = std::max(right, child->x_.offset + child->x_.size);
    bottom = std::max(bottom, child->y_.offset + child->y_.size);
  }
  // A child at 20 that is 50 wide, with extras of 4 and 6, gives 80.
  const int32_t width = right + extraWidthA_ + extraWidthB_;
  // A size that already fits is not set again, since Resize would lay out and notify even without
  // a change.
  if (width != x_.size && (autoSize_ || x_.automatic)) SetWidth(width);
  if (bottom != y_.size && (autoSize_ || y_.automatic)) SetHeight(bottom);
}

void CElement::Refit(bool relayout) {
  // The fit goes first so that the layout works with the new size.
  FitToChildren();
  if (relayout) Relayout();
}

void CElement::Relayout() {
  if (const Ref layout = layout_) layout->LayOut(*this);
  // Sent even when the element has no layout of its own.
  NotifyChange(ChangeMask::LaidOut);
}

CLayout* CElement::SetLayout(CLayout* layout) {
  if (!layout) return layout_.get();
  // The old layout forgets what it holds only when another takes its place; setting the same one
  // again just lays out once more.
  if (layout_ && layout_.get() != layout) layout_->ForgetAll();
  layout_ = Ref(layout);
  layout->LayOut(*this);
  return layout;
}

void CElement::AddToLayout(CElement& child) {
  if (const Ref layout = layout_) layout->ChildAdded(*this, child);
}

CElement* CElement::GetClipAncestor() const {
  // Starts at the parent, so the element's own clip does not count.
  for (CElement* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
    if (ancestor->clip_) return ancestor;
  }
  return CCompositor::GetInstance().GetRoot();
}

void CElement::KeepInsideClipAncestor() {
  const CElement* ancestor = GetClipAncestor();
  if (!ancestor) return;
  const gfx::IntRect room = ancestor->GetBounds();
  const gfx::IntRect bounds = GetBounds();
  // Leaving here spares the listeners a notification when nothing has to move.
  if (room.Contains(bounds)) return;
  // The shifts are measured on the screen but added to the offsets. That works because the two
  // differ only by the anchor's position, so both change by the same amount.
  SetPosition(x_.offset + ShiftInto(bounds.left, bounds.right, room.left, room.right),
              y_.offset + ShiftInto(bounds.top, bounds.bottom, room.top, room.bottom));
}
