#pragma once

#include "gui/controls/base/item.h"
#include "gui/controls/base/look.h"
#include "gui/controls/base/panel_widget.h"
#include "gui/controls/base/typed_value.h"
#include "gui/controls/layouts/orientation.h"
#include "gui/input/focus_group.h"
#include "platform/global.h"
#include "platform/partners/key_code.h"

class CTextWidget;

enum class ControlState : int32_t { Normal = 0, Disabled = 1, Hidden = 2 };

// While FocusEntered climbs the tree: the element that it comes from. Each container on the way puts its own here.
inline constinit Global<WeakRef<CElement>> gFocusReporter;

// The base of every control and container.
//
// The screens make one with CreateWidget under the child host of its parent, and then give it, in this order: its id,
// attributes and callback; its value, value kind and text; whether it is focusable; its state; and its place in the
// focus groups.
class CControl : public CPanelWidget, protected CAnimationClient {
 public:
  CControl();

  virtual void SetId(ItemId id) { id_ = id; }
  virtual ItemId GetId() const { return id_; }
  virtual void SetCallback(ItemCallback callback) { callback_ = callback; }
  // An override calls this first, and then reads its own attributes from the same list.
  virtual void ApplyAttributes(AttributeList attributes);

  virtual void SetValueKind(ValueKind kind) { valueKind_ = kind; }
  // What the control shows: a value of its kind.
  virtual void SetText(ItemData text) { text_ = std::move(text); }
  // What it may be set to.
  virtual void SetValue(ControlValue value) {
    FreeTypedValue(value_);
    value_ = std::move(value);
  }

  virtual void SetState(ControlState state);
  virtual ControlState GetState() const { return state_; }
  virtual void SetFocusable(bool focusable) { GetElement().SetFocusable(focusable); }
  virtual void RegisterFocus();

  // Where the controls of child items go; null when there can be none.
  virtual CElement* GetChildHost() { return nullptr; }
  virtual void OnActivate() {}
  // Shows the present look. Hover, focus and state do not call it here; the classes that have looks do.
  virtual void UpdateStateColors();

  // Index 0 names a whole file. These only store the picture.
  void SetImage(const EFI_GUID& file, uint16_t index) { images_.normal.Assign(file, index); }
  void SetHoverImage(const EFI_GUID& file, uint16_t index) { images_.hover.Assign(file, index); }
  void SetFocusImage(const EFI_GUID& file, uint16_t index) { images_.focused.Assign(file, index); }
  void SetImages(const ByLook<ImageReference>& images) { images_ = images; }
  void SetFontName(const EFI_GUID& fontFile) { fontFile_ = fontFile; }
  // The disabled look on a control that still works. Buttons and switches honour it.
  void SetGreyedLook(bool on) { greyedLook_ = on; }

  bool IsFocused() const { return focused_; }
  bool IsHovered() const { return hovered_; }

  void OnHoverEnter(const PointerEvent& event) override;
  void OnHoverLeave(const PointerEvent& event) override;
  // Leaves the navigation keys to the container, as notifications.
  bool OnKey(ActionCode action) override;
  void OnFocusIn() override;
  void OnFocusOut() override;
  void Notify(Notification code) override;
  void UpdateHighlight() override { highlighted_ = GetElement().IsHighlighted(); }
  CControl* AsControl() override { return this; }

 protected:
  enum class Edge { Near = 1, Far = 2 };  // top or left, bottom or right

  static constexpr uint32_t kSlideMilliseconds = 100;

  // The attributes that containers share. Unscaled.
  struct ContainerParameters {
    Orientation direction = Orientation::None;
    int32_t extraSize = 0;
    int32_t left = 0, top = 0, columnGap = 0, rowGap = 0;
    int32_t start = 0, spacing = 0;
  };

  bool Build() override;

  bool IsEnabled() const { return state_ == ControlState::Normal; }
  bool IsBound() const { return id_ != 0 && id_ != kNoItem; }
  // Has a callback and an item, and can take the focus.
  bool IsInteractive() const { return callback_ && IsBound() && GetElement().IsFocusable(); }
  // Disabled comes first; a hidden control has one of the other four.
  Look GetLook() const;
  // Frame and face take the colours of a look.
  void ShowPanelColors(Look look);

  // Calls the callback, if there is one. The callback may take the control out of the tree. An event handler may go on
  // afterwards, as its element holds it; any other caller that goes on holds `const Ref keepAlive(this)`.
  void Raise(ItemEvent event, void* data = nullptr);

  // Gives a text widget the font file, and the font size if one was set.
  void ApplyFont(CTextWidget& text) const;

  // The key that a child reports with this notification; ACTION_NONE for any other.
  static ActionCode KeyOf(Notification code);
  // The key that is being handled.
  static CHAR16 GetKeyChar();
  static uint16_t GetKeyScanCode();
  // With `extended`, null unless the keyboard reports shift states.
  static const KeyCodeData* GetKeyRecord(bool extended = false);

  // These go to every focus group. MoveFocus only finds the element; it is for the caller to focus it.
  static CElement* MoveFocus(FocusEntry direction);
  static void ReorderFocusElements(std::span<CElement* const> elements);
  static void InsertFocusElements(const CElement& after, std::span<CElement* const> elements);
  static void RemoveFocusElements(const CElement& after, std::span<CElement* const> elements);

  // Moves `slide` until `child`, which lies in it, is `offset` pixels inside an edge of `viewport`.
  void SlideChildIntoView(CElement& slide, const CElement& child, const CElement& viewport, int32_t offset,
                          Orientation axis, Edge edge);
  // The same at once, and vertically.
  void PlaceChildInView(CElement& slide, const CElement& child, const CElement& viewport, int32_t offset, Edge edge);
  void StopSlide() { slideAnimation_.Stop(); }
  void OnAnimationStep(uint32_t tag, double progress) override;

  ControlState state_ = ControlState::Normal;
  bool hovered_ = false;
  bool focused_ = false;
  bool highlighted_ = false;
  bool greyedLook_ = false;

  ItemId id_ = 0;
  ItemCallback callback_ = nullptr;
  ValueKind valueKind_ = ValueKind::None;
  ItemData text_;
  ControlValue value_;

  ByLook<gfx::Color> textColors_{.normal = theme::unstyled::kText};
  ByLook<gfx::Color> fillColors_;  // of the whole element
  ByLook<gfx::Color> frameColors_{
      .normal = theme::unstyled::kFrame, .focused = theme::kAccent, .hover = theme::kAccent};
  ByLook<gfx::Color> faceColors_{.normal = theme::unstyled::kFace,
                                 .focused = theme::unstyled::kFace,
                                 .disabled = theme::unstyled::kDisabledFace,
                                 .hover = theme::unstyled::kFace};
  gfx::Color extraColor_ = 0;
  ByLook<ImageReference> images_;
  ByLook<ImageReference> icons_;
  std::optional<EFI_GUID> fontFile_;
  int32_t fontSize_ = 0;  // 0: the text widget's own
  ContainerParameters container_;

 private:
  void ApplyToElement(const ATTRIBUTE_RECORD& attribute);
  void StoreColor(const ATTRIBUTE_RECORD& attribute);
  void ApplyImage(const ATTRIBUTE_RECORD& attribute);
  void StoreParameter(const ATTRIBUTE_RECORD& attribute);

  CAnimation slideAnimation_;
  WeakRef<CElement> slide_;
  ScreenPoint slideStart_;
  ScreenPoint slideEnd_;
};

// The element's widget when it is a control, else null.
inline CControl* ControlOf(const CElement* element) {
  return element && element->GetDelegate() ? element->GetDelegate()->AsControl() : nullptr;
}
