// CElement: painting the layers, and putting them together.
#include "gui/display/composition.h"
#include "gui/display/compositor.h"
#include "gui/element/element.h"
#include "gui/widget/widget.h"

namespace {
constexpr int kBackdropBlurRadius = 10;
}

bool CElement::LiesOffScreen() const {
  const gfx::IntRect screen = CCompositor::GetInstance().GetScreenRect();
  const gfx::IntRect bounds = GetBounds();
  return !screen.IsEmpty() &&
         (bounds.right < 0 || bounds.left > screen.right || bounds.bottom < 0 || bounds.top > screen.bottom);
}

bool CElement::IsCulled() {
  const bool culled = !visible_ || LiesOffScreen();
  if (culled && holdsLayers_) ReleaseLayers();
  return culled;
}

void CElement::ReleaseLayers() {
  dirty_ |= layer_ != nullptr || fillPixel_ != gfx::kTransparent;
  layer_.reset();
  fillPixel_ = gfx::kTransparent;
  cache_.Reset();
  cacheValid_ = holdsLayers_ = false;
  for (CElement* child = firstChild_; child; child = child->nextSibling_) child->ReleaseLayers();
}

bool CElement::EnsureLayer() {
  if (!layer_) layer_ = CLayerSurface::Create(x_.size, y_.size);
  return layer_ != nullptr;
}

uint32_t* CElement::GetLayerPixels() {
  content_ = true;
  if (!EnsureLayer()) return nullptr;
  layer_->GetBitmap().SetOpaque(opaque_);
  DropCaches();
  InvalidateBounds();
  return layer_->GetBitmap().Pixels().data();
}

void CElement::Paint() {
  if (IsCulled()) return;
  holdsLayers_ = true;
  if (dirty_ && content_) PaintLayer();
  for (CElement& child : Children()) child.Paint();
}

void CElement::PaintLayer() {
  // Most elements only group others, or fill their place with one colour; a layer would cost them memory, and a copy
  // of every pixel on every composition.
  const bool onlyFill = (!delegate_ || delegate_->PaintsNothing()) && !(drawImage_ && image_) && !keepLayer_;
  if (onlyFill) return PaintFill();
  const bool showedSomething = layer_ != nullptr || fillPixel_ != gfx::kTransparent;
  fillPixel_ = gfx::kTransparent;
  if (layer_ && !keepLayer_) layer_->GetBitmap().Erase();
  if (!EnsureLayer()) return;

  // The delegate may resize its element, which discards the layer.
  std::unique_ptr<CLayerSurface> layer = std::move(layer_);
  DrawContent(layer->GetCanvas());
  layer->GetBitmap().SetOpaque(opaque_ || layer->IsSolid());
  dirty_ = layer->GetBitmap().Bounds() != gfx::IntRect::FromSize(x_.size, y_.size);
  if (!dirty_ && (keepLayer_ || !layer->IsBlank())) layer_ = std::move(layer);
  if (!layer_ && !showedSomething) return;  // a container that draws nothing may be as large as the screen
  DropCaches();
  InvalidateBounds();
}

// The pixel that a layer filled with the colour would hold everywhere.
void CElement::PaintFill() {
  const bool showedSomething = layer_ != nullptr || fillPixel_ != gfx::kTransparent;
  layer_.reset();
  fillPixel_ = gfx::Premultiply(fillColor_);
  fillOpaque_ = opaque_ || gfx::AlphaOf(fillPixel_) == gfx::kOpaque;
  dirty_ = false;
  if (fillPixel_ == gfx::kTransparent && !showedSomething) return;
  DropCaches();
  InvalidateBounds();
}

void CElement::DrawContent(gfx::Canvas& canvas) {
  const gfx::CanvasScope scope(canvas);
  if (scale_ != 1) canvas.Scale(scale_, scale_);
  if (fillColor_ != gfx::kTransparent) canvas.DrawPaint({.color = fillColor_});
  if (drawImage_ && image_) canvas.DrawBitmapRect(*image_, gfx::ToRect(gfx::IntRect::FromSize(x_.size, y_.size)));
  if (delegate_) delegate_->Paint(canvas);
}

void CElement::Composite(Composition& composition) {
  if (composition.cover == this) composition.cover = nullptr;
  if (!visible_ || (composition.cover && !composition.cover->IsInside(*this))) return;
  if (blurBackdrop_) CLayerSurface::BoxBlur(composition.target, kBackdropBlurRadius);
  if (!IsOnScreen()) return;

  gfx::Canvas& canvas = composition.canvas;
  const gfx::CanvasScope scope(canvas);
  if (clip_) canvas.ClipRect(GetBounds());
  if (canvas.ClipBounds().IsEmpty() && !ShowsBlurredBackdrop()) return;
  if (rotation_ != 0) canvas.Rotate(static_cast<float>(rotation_), PivotPoint());

  if (cacheSubtree_ && !cacheValid_) BuildCache();
  if (cacheSubtree_ && cacheValid_) return DrawInto(composition, cache_, false);
  if (layer_ && !composition.cover) DrawInto(composition, layer_->GetBitmap(), colorMatrixOn_);
  if (fillPixel_ != gfx::kTransparent && !composition.cover) DrawFillInto(composition);
  for (CElement* child = firstChild_; child; child = child->nextSibling_) child->Composite(composition);
}

void CElement::DrawInto(const Composition& composition, const gfx::Bitmap& bitmap, bool withColorMatrix) const {
  composition.canvas.DrawBitmap(bitmap, x_.absolute, y_.absolute,
                                {.color = gfx::WithAlpha(gfx::kBlack, AlphaBelow(composition.cacheOwner)),
                                 .colorMatrix = withColorMatrix ? &colorMatrix_ : nullptr});
}

void CElement::DrawFillInto(const Composition& composition) const {
  composition.canvas.DrawSolid(fillPixel_, fillOpaque_, GetBounds(),
                               {.color = gfx::WithAlpha(gfx::kBlack, AlphaBelow(composition.cacheOwner)),
                                .colorMatrix = colorMatrixOn_ ? &colorMatrix_ : nullptr});
}

// Without memory the cache stays invalid, and the subtree is drawn directly.
void CElement::BuildCache() {
  if (!cache_.Allocate(x_.size, y_.size)) return;
  gfx::Canvas canvas(cache_);
  if (layer_) canvas.DrawBitmap(layer_->GetBitmap(), 0, 0);
  if (fillPixel_ != gfx::kTransparent)
    canvas.DrawSolid(fillPixel_, fillOpaque_, gfx::IntRect::FromSize(x_.size, y_.size));
  canvas.Translate(static_cast<float>(-x_.absolute), static_cast<float>(-y_.absolute));
  Composition composition{.target = cache_, .canvas = canvas, .cacheOwner = this};
  for (CElement* child = firstChild_; child; child = child->nextSibling_) child->Composite(composition);
  cacheValid_ = true;
}

uint8_t CElement::AlphaBelow(const CElement* ancestor) const {
  unsigned alpha = alpha_;
  for (const CElement* element = parent_; element != ancestor; element = element->parent_) {
    alpha = alpha * element->alpha_ / gfx::kOpaque;
  }
  return static_cast<uint8_t>(alpha);
}

const CElement* CElement::FindCover(const gfx::IntRect& area) const {
  const bool spansArea = GetBounds().Contains(area);
  const bool drawnPlainly = visible_ && alpha_ == gfx::kOpaque && rotation_ == 0 && !cacheSubtree_;
  if (!drawnPlainly || !IsOnScreen() || (clip_ && !spansArea)) return nullptr;
  for (const CElement* child = lastChild_; child; child = child->prevSibling_) {
    if (const CElement* cover = child->FindCover(area)) return cover;
  }
  return spansArea && IsOpaquelyDrawn() && !colorMatrixOn_ ? this : nullptr;
}

bool CElement::IsOpaquelyDrawn() const {
  return layer_ ? layer_->GetBitmap().IsOpaque() : fillPixel_ != gfx::kTransparent && fillOpaque_;
}

bool CElement::ShowsBlurredBackdrop() const {
  if (!visible_ || !anyBlurredBackdrop_) return false;
  for (const CElement* child = firstChild_; child; child = child->nextSibling_) {
    if (child->ShowsBlurredBackdrop()) return true;
  }
  return blurBackdrop_;
}
