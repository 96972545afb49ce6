#pragma once

#include <cstdint>
#include <span>

#include "base/action_code.h"
#include "gfx/canvas.h"
#include "gui/display/layer_surface.h"
#include "gui/element/events.h"
#include "gui/element/layout.h"
#include "gui/timing/update_listener.h"
#include "platform/bytes.h"
#include "platform/ref_counted.h"
#include "platform/vector.h"

class CWidget;
struct Composition;

// Where an element sits in its parent on one axis. Near and Far keep the margin from that edge.
enum class Alignment : int32_t { Near = 0, Centre = 1, Far = 2, None = 3 };

// A node of the visual tree: a rectangle with children, an off-screen layer, and a widget, its delegate, that paints
// the layer and gets the events.
//
// A parent owns its children and an element owns its delegate, so RemoveChild destroys a whole subtree unless somebody
// holds a Ref to it. An element keeps itself alive for as long as its delegate is handling an event.
//
// Nothing is drawn at once: setters mark what has changed, and the next pass of the loop shows it.
class CElement : public RefCounted {
 public:
  // A new top child of `parent`, in its colour and owned by it; null when memory is short. One without a parent is
  // made with MakeRef<CElement>().
  template <class Element = CElement>
  static Element* Create(CElement& parent) {
    const Ref<Element> element = MakeRef<Element>();
    if (element) parent.AdoptNewChild(*element);
    return element.get();
  }

  virtual bool IsClipElement() const { return false; }

  // The tree. The first child lies at the bottom, the last on top.

  CElement* GetParent() const { return parent_; }
  CElement* GetFirstChild() const { return firstChild_; }
  CElement* GetLastChild() const { return lastChild_; }
  CElement* GetNextSibling() const { return nextSibling_; }
  CElement* GetPrevSibling() const { return prevSibling_; }

  // For `for (CElement& child : element.Children())`. The body may remove the child it is given.
  class ChildRange;
  ChildRange Children() const;

  bool IsInside(const CElement& ancestor) const;  // an element is inside itself
  void AddChild(CElement& child);                 // takes it from its present parent
  void RemoveChild(CElement& child);
  void RemoveFromParent();
  void BringChildToFront(CElement& child);
  void SendChildToBack(CElement& child);
  void BringToFront();
  void SendToBack();
  // The listed children come first, in that order; the others follow. No layout runs.
  void RelinkChildren(std::span<CElement* const> order);

  uint32_t GetId() const { return id_; }
  void SetId(uint32_t id) { id_ = id; }
  CElement* FindById(uint32_t id);

  CWidget* GetDelegate() const { return delegate_; }
  // Takes over the widget, and destroys the one before it. CreateWidget does this.
  void SetDelegate(CWidget* widget);

  // Position and size. x and y count from the anchor, which is normally the parent.

  int32_t GetX() const { return x_.offset; }
  int32_t GetY() const { return y_.offset; }
  int32_t GetWidth() const { return x_.size; }
  int32_t GetHeight() const { return y_.size; }
  int32_t GetAbsoluteX() const { return x_.absolute; }
  int32_t GetAbsoluteY() const { return y_.absolute; }
  int32_t GetOffsetX(const CElement& other) const { return other.x_.absolute - x_.absolute; }
  int32_t GetOffsetY(const CElement& other) const { return other.y_.absolute - y_.absolute; }
  gfx::IntRect GetBounds() const;  // on the screen
  bool ContainsPoint(int32_t x, int32_t y) const;
  bool IsOnScreen() const;

  // The listeners and the delegate hear of these even when the value stays the same.
  void SetX(int32_t x);
  void SetY(int32_t y);
  void SetWidth(int32_t width);
  void SetHeight(int32_t height);
  void SetPosition(int32_t x, int32_t y);  // redraws less than SetX and SetY
  void SetSize(int32_t width, int32_t height);
  // For layouts: does nothing unless the position differs, and leaves it to the caller to refit the parent.
  void PlaceAt(int32_t x, int32_t y);

  CElement* GetAnchor() const { return anchor_; }
  void SetAnchor(CElement* anchor);
  // The anchor of children that are added later, unless they ask for their parent.
  CElement* GetContentAnchor() const { return contentAnchor_; }
  void SetContentAnchor(CElement* anchor) { contentAnchor_ = anchor; }
  bool GetAnchorToParent() const { return anchorToParent_; }
  void SetAnchorToParent(bool on) { anchorToParent_ = on; }

  Alignment GetHAlign() const { return x_.alignment; }
  Alignment GetVAlign() const { return y_.alignment; }
  void SetHAlign(Alignment alignment);
  void SetVAlign(Alignment alignment);
  // A margin takes effect at the next ApplyAlignment.
  int32_t GetMarginX() const { return x_.margin; }
  int32_t GetMarginY() const { return y_.margin; }
  void SetMarginX(int32_t margin) { x_.margin = margin; }
  void SetMarginY(int32_t margin) { y_.margin = margin; }
  void ApplyAlignment();  // of the whole subtree

  // An automatic size follows the visible children, or the text of a text widget.
  bool GetAutoSize() const { return autoSize_; }
  bool GetAutoWidth() const { return x_.automatic; }
  bool GetAutoHeight() const { return y_.automatic; }
  void SetAutoSize(bool on) { autoSize_ = on; }
  void SetAutoWidth(bool on) { x_.automatic = on; }
  void SetAutoHeight(bool on) { y_.automatic = on; }
  // Both are added to an automatic width.
  int32_t GetExtraWidthA() const { return extraWidthA_; }
  int32_t GetExtraWidthB() const { return extraWidthB_; }
  void SetExtraWidthA(int32_t width) { extraWidthA_ = width; }
  void SetExtraWidthB(int32_t width) { extraWidthB_ = width; }
  void FitToChildren();
  void Refit(bool relayout);

  // After every change of size the element moves back inside its clip ancestor.
  bool GetKeepInside() const { return keepInside_; }
  void SetKeepInside(bool on) { keepInside_ = on; }
  void KeepInsideClipAncestor();
  CElement* GetClipAncestor() const;  // the nearest ancestor that clips, else the screen

  CLayout* GetLayout() const { return layout_.get(); }
  // Takes a reference and lays out at once. Null changes nothing. Returns the present layout.
  CLayout* SetLayout(CLayout* layout);
  void AddToLayout(CElement& child);
  void Relayout();
  // Layouts skip such an element, and moving it does not lay its parent out.
  bool GetExcludeFromLayout() const { return excludeFromLayout_; }
  void SetExcludeFromLayout(bool on) { excludeFromLayout_ = on; }

  // How the subtree is put on the screen.

  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible);
  bool GetClip() const { return clip_; }
  void SetClip(bool on);  // for drawing and for hit tests
  uint8_t GetAlpha() const { return alpha_; }
  void SetAlpha(uint8_t alpha);
  uint8_t GetEffectiveAlpha() const { return AlphaBelow(nullptr); }
  int32_t GetRotation() const { return rotation_; }
  void SetRotation(int32_t degrees);
  int32_t GetPivotX() const { return x_.pivot; }
  int32_t GetPivotY() const { return y_.pivot; }
  void SetPivotX(int32_t x);
  void SetPivotY(int32_t y);
  bool GetColorMatrixOn() const { return colorMatrixOn_; }
  void SetColorMatrixOn(bool on);
  void SetColorMatrix(const gfx::ColorMatrix& matrix);
  // Draws the subtree once into a bitmap, and from then on only that bitmap, until something in it changes.
  bool GetCacheSubtree() const { return cacheSubtree_; }
  void SetCacheSubtree(bool on);
  // Blurs the whole screen below the element.
  bool GetBlurBackdrop() const { return blurBackdrop_; }
  void SetBlurBackdrop(bool on);

  // What is painted into the layer: the fill, then the image, then whatever the delegate draws.

  // Without content an element has no layer. Colours, the image and the three drawing switches turn it on.
  bool GetContent() const { return content_; }
  void SetContent(bool on);
  uint32_t GetFillColor() const { return fillColor_; }
  void SetFillColor(uint32_t argb);  // 0 for none
  uint32_t GetColor() const { return color_; }
  void SetColor(uint32_t argb);  // for the delegate's text and lines
  bool GetGlow() const { return glow_; }
  bool GetBorder() const { return border_; }
  bool GetBackground() const { return background_; }
  void SetGlow(bool on);
  void SetBorder(bool on);
  void SetBackground(bool on);
  bool GetShadow() const { return shadow_; }
  void SetShadow(bool on);
  int32_t GetShadowSize() const { return shadowSize_; }
  void SetShadowSize(int32_t size);
  gfx::BlurStyle GetShadowStyle() const { return shadowStyle_; }
  void SetShadowStyle(gfx::BlurStyle style) { shadowStyle_ = style; }
  float GetScale() const { return scale_; }
  void SetScale(float scale);
  // A promise that painting covers the whole layer with solid colours.
  bool IsOpaque() const { return opaque_; }
  void SetOpaque(bool on) { opaque_ = on; }
  // The layer is not cleared before it is painted again.
  bool GetKeepLayer() const { return keepLayer_; }
  void SetKeepLayer(bool on) { keepLayer_ = on; }

  // The image is stretched over the element. It belongs to the image cache, and is null when it could not be had.
  const gfx::Bitmap* GetImage() const { return image_; }
  const char* GetImageUrl() const { return nullptr; }  // the element keeps the image, not the name it came by
  void SetImageUrl(const char* name);
  void SetImageByFileGuid(const EFI_GUID& file, uint16_t index);
  void SetImagePixels(ByteView pixels, const EFI_GUID& key);  // 32 bits each, at the element's size
  bool GetDrawImage() const { return drawImage_; }
  void SetDrawImage(bool on);

  // Painting.

  void Invalidate();        // the layer must be painted again
  void InvalidateBounds();  // the layer is fine, but its place on the screen must be composed again
  void FlagDirty();
  bool IsDirty() const { return dirty_; }
  void InvalidateCache() { cacheValid_ = false; }
  // Null also when painting left nothing to see, and for an element that shows nothing but its fill.
  CLayerSurface* GetLayer() const { return layer_.get(); }
  // For callers that write pixels themselves: width x height of them; null when memory is short.
  uint32_t* GetLayerPixels();
  void ReleaseLayers();  // of the whole subtree
  // Hidden or wholly off the screen. Such a subtree gives up its layers.
  bool IsCulled();

  // For the compositor.
  void Paint();
  void Composite(Composition& composition);
  gfx::IntRect GetDrawnArea() const;  // the part of the screen that the layer can reach; empty while hidden
  const CElement* FindCover(const gfx::IntRect& area) const;  // the topmost element that hides all else in the area
  bool ShowsBlurredBackdrop() const;

  // Input.

  // The topmost element at a point of the screen. With `wantHitTestable`, others let it through to those below them.
  CElement* HitTest(int32_t x, int32_t y, bool wantHitTestable);
  bool IsHitTestable() const { return hitTestable_; }
  void SetHitTestable(bool on) { hitTestable_ = on; }

  // Without a delegate these go to the parent.
  void OnPointerDown(const PointerEvent& event);
  void OnPointerUp(const PointerEvent& event);
  void OnPointerCancel(const PointerEvent& event);
  void OnHoverEnter(const PointerEvent& event);
  void OnHoverLeave(const PointerEvent& event);
  // Without a delegate these end here.
  void OnClick(const PointerEvent& event);
  void OnAuxButton(const PointerEvent& event);
  void OnPointerDrag(const PointerEvent& event);
  bool OnKey(ActionCode action);  // true when handled
  void OnTimer(uint32_t id);
  void FocusIn();
  void FocusOut();
  // The delegate's reserved operations, and pointer events that nothing raises.
  void OnPointerHook(const PointerEvent& event);
  uintptr_t DelegateHook1();
  void DelegateHook2();
  uintptr_t DelegateHook3();
  void DelegateHook4();
  void OnPointerExtra1() {}
  void OnPointerExtra2() {}
  void OnPointerExtra3() {}

  void NotifyDelegate(Notification code);
  void NotifyAncestor(Notification code);  // the nearest one that has a delegate
  void NotifySubtree(Notification code);

  // Focus.

  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  bool IsFocusable() const { return focusable_; }
  void SetFocusable(bool on) { focusable_ = on; }
  // While this element has the focus, keys go to the next entry of the focus group.
  bool GetForwardKeys() const { return forwardKeys_; }
  void SetForwardKeys(bool on) { forwardKeys_ = on; }
  // The descendant on the way to the focus. It is forgotten when it is removed.
  CElement* GetCurrentChild() const { return currentChild_; }
  void SetCurrentChild(CElement* child) { currentChild_ = child; }
  // Follows the current children as far as they lead; the element itself when it has none.
  const CElement& GetFocusPathEnd() const;
  // The first visible, enabled and focusable widget's element in `start` and its later (earlier) siblings.
  static CElement* FindNextFocusable(CElement* start);
  static CElement* FindPrevFocusable(CElement* start);

  // When the highlight follows the focus, moves it to the end of the chain of current children.
  void UpdateHighlight();
  bool GetHighlightFollowsFocus() const { return highlightFollowsFocus_; }
  void SetHighlightFollowsFocus(bool on) { highlightFollowsFocus_ = on; }
  CElement* GetHighlight() const { return highlight_; }
  void SetHighlight(CElement* element) { highlight_ = element; }
  bool IsHighlighted() const { return highlighted_; }
  void SetHighlighted(bool on) { highlighted_ = on; }

  // Change listeners. Listen (member_listener.h) is the easy way to add one.

  // Takes a reference. False when memory is short.
  bool AddChangeListener(CUpdateListener& listener, ChangeMask mask);
  void RemoveChangeListener(CUpdateListener& listener);
  void NotifyChange(ChangeMask change);

  // Kept for the element's users.

  bool GetUserFlag() const { return userFlag_; }
  bool GetUserFlag2() const { return userFlag2_; }
  float GetUserValue() const { return userValue_; }
  void SetUserFlag(bool on) { userFlag_ = on; }
  void SetUserFlag2(bool on) { userFlag2_ = on; }
  void SetUserValue(float value);

 protected:
  ~CElement() override;

 private:
  struct Axis {
    int32_t offset = 0;
    int32_t absolute = 0;
    int32_t size = 0;
    int32_t pivot = 0;
    int32_t margin = 0;
    Alignment alignment = Alignment::None;
    bool automatic = false;

    int32_t AlignedOffset(int32_t parentSize) const;
  };

  struct Subscription {
    Ref<CUpdateListener> listener;
    ChangeMask mask;
  };

  using PointerHandler = void (CWidget::*)(const PointerEvent&);

  void AdoptNewChild(CElement& child);
  void SetParent(CElement* parent);
  void Link(CElement& child, CElement* before);
  void Unlink(CElement& child);
  void MoveChild(CElement& child, CElement* before);
  void ForgetCurrentChildIn(const CElement& subtree);

  void MoveTo(int32_t x, int32_t y);
  void UpdateAbsolutePositions();
  void MarkAligned();  // of this element and its ancestors
  void Resize(Axis& axis, int32_t size, ChangeMask change);
  void AnnounceGeometry(ChangeMask change, bool differs);

  // Changes something that decides where or how the subtree shows.
  template <class T>
  void Rearrange(T& property, T value) {
    if (property == value) return;
    InvalidateSubtree();
    property = value;
    InvalidateSubtree();
  }

  void SetDrawingSwitch(bool& property, bool on);
  void SetImage(const gfx::Bitmap* image);
  void InvalidateSubtree();
  void SchedulePaint();
  void DropCaches();
  gfx::IntRect OwnExtent() const;
  gfx::IntRect SubtreeExtent() const;
  gfx::IntRect Rotated(const gfx::IntRect& area) const;
  gfx::Point PivotPoint() const;
  gfx::IntRect SeenThroughAncestors(gfx::IntRect area) const;

  bool LiesOffScreen() const;
  bool EnsureLayer();
  void PaintLayer();
  void PaintFill();
  void DrawContent(gfx::Canvas& canvas);
  void DrawInto(const Composition& composition, const gfx::Bitmap& bitmap, bool withColorMatrix) const;
  void DrawFillInto(const Composition& composition) const;
  bool IsOpaquelyDrawn() const;
  void BuildCache();
  uint8_t AlphaBelow(const CElement* ancestor) const;

  void Bubble(PointerHandler handler, const PointerEvent& event);
  void ShowHighlight(bool on);
  CElement* CurrentDescendant() const;
  static CElement* FindFocusable(CElement* start, bool forward);

  CElement* parent_ = nullptr;
  CElement* firstChild_ = nullptr;
  CElement* lastChild_ = nullptr;
  CElement* nextSibling_ = nullptr;
  CElement* prevSibling_ = nullptr;
  CWidget* delegate_ = nullptr;
  Ref<CLayout> layout_;
  Vector<Subscription> subscriptions_;
  WeakRef<CElement> anchor_;
  WeakRef<CElement> contentAnchor_;
  WeakRef<CElement> currentChild_;
  WeakRef<CElement> highlight_;
  uint32_t id_ = 0;

  Axis x_;
  Axis y_;
  int32_t extraWidthA_ = 0;
  int32_t extraWidthB_ = 0;
  bool autoSize_ = false;
  bool anchorToParent_ = false;
  bool keepInside_ = false;
  bool excludeFromLayout_ = false;
  // Some element of the subtree has an alignment, or had one; the others have nothing to align.
  bool alignedWithin_ = false;

  std::unique_ptr<CLayerSurface> layer_;
  // In place of a layer that would hold this one pixel all over: premultiplied, clear when there is none.
  gfx::Pixel fillPixel_ = gfx::kTransparent;
  bool fillOpaque_ = false;
  gfx::Bitmap cache_;
  const gfx::Bitmap* image_ = nullptr;
  gfx::ColorMatrix colorMatrix_{};
  gfx::BlurStyle shadowStyle_ = gfx::BlurStyle::Normal;
  uint32_t fillColor_ = 0;
  uint32_t color_ = 0;
  int32_t rotation_ = 0;
  int32_t shadowSize_ = 0;
  float scale_ = 1;
  uint8_t alpha_ = UINT8_MAX;
  bool visible_ = true;
  bool clip_ = false;
  bool dirty_ = false;
  bool content_ = false;
  bool opaque_ = false;
  bool keepLayer_ = false;
  bool drawImage_ = false;
  bool glow_ = false;
  bool border_ = true;
  bool background_ = true;
  bool shadow_ = false;
  bool colorMatrixOn_ = false;
  bool blurBackdrop_ = false;
  bool cacheSubtree_ = false;
  bool cacheValid_ = false;
  bool holdsLayers_ = false;                                 // the subtree was painted since it last gave them up
  static inline constinit bool anyBlurredBackdrop_ = false;  // ever; spares the search for one

  bool hitTestable_ = false;
  bool enabled_ = false;
  bool focusable_ = false;
  bool forwardKeys_ = false;
  bool highlightFollowsFocus_ = false;
  bool highlighted_ = false;

  bool userFlag_ = false;
  bool userFlag2_ = false;
  float userValue_ = 0;
};

// Holds the child it is at, and stops if the one that was to follow has left the parent meanwhile.
class CElement::ChildRange {
 public:
  explicit ChildRange(const CElement& parent) : parent_(&parent) {}

  ChildRange begin() const {
    ChildRange first(*parent_);
    first.StepTo(parent_->firstChild_);
    return first;
  }
  std::nullptr_t end() const { return nullptr; }
  bool operator!=(std::nullptr_t) const { return current_.get() != nullptr; }
  CElement& operator*() const { return *current_; }
  void operator++() { StepTo(current_->parent_ == parent_ ? current_->nextSibling_ : next_.get()); }

 private:
  void StepTo(CElement* child) {
    current_ = Ref(child && child->parent_ == parent_ ? child : nullptr);
    next_ = Ref(current_ ? current_->nextSibling_ : nullptr);
  }

  const CElement* parent_;
  Ref<CElement> current_;
  Ref<CElement> next_;
};

inline CElement::ChildRange CElement::Children() const { return ChildRange(*this); }
