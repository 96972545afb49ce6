// CElement: what it looks like, and which part of the screen a change of that spoils.
#include "gui/display/compositor.h"
#include "gui/element/element.h"
#include "gui/images/image_cache.h"

// Rearrange marks the old and the new state, and a hidden subtree measures as empty. So hiding is
// caught by its first mark and showing by its second. The repaint and both layouts run even when
// the value stays the same.
void CElement::SetVisible(bool visible) {
  Rearrange(visible_, visible);
  Invalidate();
  if (const Ref layout = layout_) layout->LayOut(*this);
  if (parent_) parent_->Relayout();
}

void CElement::SetClip(bool on) {
  Rearrange(clip_, on);
  Invalidate();
}

// These properties decide only how the subtree is shown, so they ask for no repaint of the layer.
// A value that is already set costs nothing.
void CElement::SetAlpha(uint8_t alpha) { Rearrange(alpha_, alpha); }
void CElement::SetRotation(int32_t degrees) { Rearrange(rotation_, degrees); }
void CElement::SetPivotX(int32_t x) { Rearrange(x_.pivot, x); }
void CElement::SetPivotY(int32_t y) { Rearrange(y_.pivot, y); }
void CElement::SetShadow(bool on) { Rearrange(shadow_, on); }
void CElement::SetShadowSize(int32_t size) { Rearrange(shadowSize_, size); }
void CElement::SetColorMatrixOn(bool on) { Rearrange(colorMatrixOn_, on); }
void CElement::SetColorMatrix(const gfx::ColorMatrix& matrix) { Rearrange(colorMatrix_, matrix); }

void CElement::SetBlurBackdrop(bool on) {
  // Shared by all elements and never lowered here: turning one blur off leaves it set. It goes up
  // before Rearrange, whose invalidation asks ShowsBlurredBackdrop.
  anyBlurredBackdrop_ |= on;
  Rearrange(blurBackdrop_, on);
}

void CElement::SetCacheSubtree(bool on) {
  Rearrange(cacheSubtree_, on);
  // Runs even when the value stays the same, so each call gives up the cached bitmap.
  cacheValid_ = false;
  cache_.Reset();
}

void CElement::SetContent(bool on) {
  if (on == content_) return;
  content_ = on;
  dirty_ = true;
  if (on) return SchedulePaint();
  layer_.reset();
  // The fill pixel stands in for a layer, so it has to go together with it, or the old colour
  // would still count as something to show. The caches above still hold the old picture and are
  // dropped too.
  fillPixel_ = gfx::kTransparent;
  DropCaches();
  InvalidateBounds();
}

void CElement::SetFillColor(uint32_t argb) {
  fillColor_ = argb;
  // Even colour 0, which means no fill, turns the content on.
  content_ = true;
  Invalidate();
}

void CElement::SetColor(uint32_t argb) {
  color_ = argb;
  content_ = true;
  Invalidate();
}

void CElement::SetDrawingSwitch(bool& property, bool on) {
  property = on;
  // Switching on brings content with it; switching off leaves the content as it was, since
  // something else may need it.
  content_ |= on;
  Invalidate();
}

void CElement::SetGlow(bool on) { SetDrawingSwitch(glow_, on); }
void CElement::SetBorder(bool on) { SetDrawingSwitch(border_, on); }
void CElement::SetBackground(bool on) { SetDrawingSwitch(background_, on); }
void CElement::SetDrawImage(bool on) { SetDrawingSwitch(drawImage_, on); }

void CElement::SetScale(float scale) {
  scale_ = scale;
  Invalidate();
}

void CElement::SetUserValue(float value) {
  userValue_ = value;
  Invalidate();
}

void CElement::SetImage(const gfx::Bitmap* image) {
  image_ = image;
  Invalidate();
}

void CElement::SetImageUrl(const char* name) { SetImage(CImageCache::GetInstance().GetByUrl(name)); }

void CElement::SetImageByFileGuid(const EFI_GUID& file, uint16_t index) {
  SetImage(CImageCache::GetInstance().GetByFileGuid(file, index));
}

void CElement::SetImagePixels(ByteView pixels, const EFI_GUID& key) {
  // The size is read at this moment, so the element must have its final size first. At 16 x 16 the
  // pixels take 1024 bytes.
  SetImage(CImageCache::GetInstance().PutPixels(pixels, x_.size, y_.size, key));
}

void CElement::Invalidate() { CCompositor::GetInstance().RequestRepaint(*this); }

void CElement::FlagDirty() {
  // Listeners are told first, so one that asks IsDirty still sees the former state.
  NotifyChange(ChangeMask::Dirty);
  dirty_ = true;
}

void CElement::SchedulePaint() { CCompositor::GetInstance().RequestPaintPhase(); }

void CElement::InvalidateBounds() { CCompositor::GetInstance().InvalidateElement(*this); }

void CElement::InvalidateSubtree() {
  // Starts at the parent, so the element's own cache stays valid. A caller that changes what the
  // cache holds must clear cacheValid_ itself, as Resize does.
  if (parent_) parent_->DropCaches();
  // Only a subtree in the tree on the screen is measured, so that rows built out of sight cost no walks over them.
  const CElement* top = this;
  while (top->parent_ && top->parent_->visible_) top = top->parent_;
  CCompositor& compositor = CCompositor::GetInstance();
  // The walk above stops below a hidden ancestor, so the root is reached only when all ancestors
  // are visible. Once the whole screen is dirty, its rectangle is passed instead and the subtree
  // need not be measured.
  if (top == compositor.GetRoot())
    compositor.InvalidateArea(compositor.IsScreenDirty() ? compositor.GetScreenRect()
                                                         : SeenThroughAncestors(SubtreeExtent()));
  if (ShowsBlurredBackdrop()) compositor.InvalidateScreen();
}

void CElement::DropCaches() {
  for (CElement* element = this; element; element = element->parent_) element->cacheValid_ = false;
}

gfx::IntRect CElement::GetDrawnArea() const {
  return visible_ ? SeenThroughAncestors(Rotated(OwnExtent())) : gfx::IntRect{};
}

// A negative shadow size counts as 0, so it cannot shrink the area.
gfx::IntRect CElement::OwnExtent() const { return GetBounds().Grown(shadow_ ? std::max(shadowSize_, 0) : 0); }

// Children may reach beyond a parent that does not clip.
gfx::IntRect CElement::SubtreeExtent() const {
  if (!visible_) return {};
  gfx::IntRect extent = OwnExtent();
  // Children of a clipping element cannot add to its extent, so they are not walked. The union
  // covers the rectangle both turned and unturned.
  if (clip_) return Rotated(extent).Union(extent);
  for (const CElement* child = firstChild_; child; child = child->nextSibling_) {
    extent = extent.Union(child->SubtreeExtent());
  }
  // Each child has already applied its own rotation, so the turns add up from the innermost
  // element outwards.
  return Rotated(extent);
}

// With a pixel to spare for the smoothed edges.
gfx::IntRect CElement::Rotated(const gfx::IntRect& area) const {
  if (rotation_ == 0 || area.IsEmpty()) return area;
  // The result is the upright box around the turned area: 100 x 20 turned by 90 degrees about its
  // centre becomes roughly 20 x 100, before the rounding and the spare pixel.
  const gfx::Rect box = gfx::Matrix::Rotation(static_cast<float>(rotation_), PivotPoint()).MapRect(gfx::ToRect(area));
  return gfx::RoundOut(box).Grown(1);
}

gfx::Point CElement::PivotPoint() const {
  // The pivot counts from the element's own top left corner, so it moves along with the element.
  return {static_cast<float>(x_.absolute + x_.pivot), static_cast<float>(y_.absolute + y_.pivot)};
}

// Where an area of this element's parent ends up on the screen; nowhere when it is hidden or in another tree.
gfx::IntRect CElement::SeenThroughAncestors(gfx::IntRect area) const {
  // Trails one step behind the loop and ends as the topmost element, which tells whether this tree
  // is the one on the screen. The element's own visibility, clip and rotation are left to the
  // callers.
  const CElement* top = this;
  for (const CElement* ancestor = parent_; ancestor; top = ancestor, ancestor = ancestor->parent_) {
    if (!ancestor->visible_) return {};
    area = ancestor->Rotated(area);
    if (ancestor->clip_) area = area.Intersection(ancestor->GetBounds());
  }
  return top == CCompositor::GetInstance().GetRoot() ? area : gfx::IntRect{};
}
