#pragma once

#include <utility>

#include "gui/element/element.h"

class CControl;
class CPanelWidget;

// A widget class is known by the address of its cell, never by the name:
//   static constexpr WidgetClass kClass{u"CPageContainer"};
struct WidgetClass {
  const CHAR16* name;
};

// The behaviour of an element: paints its layer and handles its events.
//
// Widgets are made by CreateWidget, and live exactly as long as their element. A widget outlives any handler that its
// element calls, even one whose callback rebuilds the page; it has then merely lost its parent. Everywhere else (a
// timer tick, an animation step, a direct call) hold `const Ref keepAlive(this);` across such a callback.
class CWidget : public PoolObject, public WeakTarget {
 public:
  // The element's children are gone by now.
  virtual ~CWidget() = default;

  // There is none yet while the constructor runs: see Build.
  CElement& GetElement() const { return *element_; }

  // Widget and element share one count, so that a Ref to either keeps both.
  void AddRef() { element_->AddRef(); }
  void Release() { element_->Release(); }

  // The canvas is the element's layer, with the origin at its top-left corner.
  virtual void Paint(gfx::Canvas&) {}
  // True when Paint would leave the layer as it is now: the element then gets none. A widget whose Paint draws
  // more than its base's overrides this too.
  virtual bool PaintsNothing() const { return false; }

  // By default these go on to the parent element.
  virtual void OnPointerDown(const PointerEvent& event);
  virtual void OnPointerUp(const PointerEvent& event);
  virtual void OnPointerCancel(const PointerEvent& event);  // the button came up while another element was pressed
  virtual void OnClick(const PointerEvent& event);
  virtual void OnAuxButton(const PointerEvent& event);
  virtual void OnHoverEnter(const PointerEvent& event);  // repeated on every move over the element
  virtual void OnHoverLeave(const PointerEvent& event);

  virtual void OnPointerDrag(const PointerEvent&) {}
  virtual bool OnKey(ActionCode) { return false; }  // true when handled
  virtual void OnFocusIn() {}
  virtual void OnFocusOut() {}
  virtual void OnXChanged() {}
  virtual void OnYChanged() {}
  virtual void OnWidthChanged() {}
  virtual void OnHeightChanged() {}
  virtual void OnTimer(uint32_t /*id*/) {}
  virtual void Notify(Notification) {}
  virtual void UpdateHighlight() {}
  // Reserved for a widget that wants them: its element forwards them, and no widget here gives them behaviour.
  virtual void OnPointerHook(const PointerEvent&) {}
  virtual uintptr_t DelegateHook1() { return 0; }
  virtual void DelegateHook2() {}
  virtual uintptr_t DelegateHook3() { return 0; }
  virtual void DelegateHook4() {}

  const WidgetClass* GetClassName() const { return class_; }
  void SetClassName(const WidgetClass* name) { class_ = name; }
  bool IsClass(const WidgetClass& name) const { return class_ == &name; }

  // Null for a widget that is none.
  virtual CPanelWidget* AsPanel() { return nullptr; }
  virtual CControl* AsControl() { return nullptr; }

 protected:
  // The second half of construction, run once the element exists: sets the element up and makes the widget's parts.
  // False when memory is short; the widget is then destroyed. An override calls its base's first, and makes its parts
  // before it moves or sizes its own element, since that calls OnWidthChanged and the like.
  virtual bool Build() { return true; }

 private:
  friend class CElement;
  friend bool InstallWidget(CWidget* widget, CElement& parent);

  void SetElement(CElement& element) { element_ = &element; }
  void PassToParent(void (CElement::*handler)(const PointerEvent&), const PointerEvent& event);

  CElement* element_ = nullptr;
  const WidgetClass* class_ = nullptr;
};

// Gives a new widget (or null) an element under `parent`, builds it and hands it to the parent's layout. On failure
// the widget is destroyed.
[[nodiscard]] bool InstallWidget(CWidget* widget, CElement& parent);

// A new widget on top of the children of `parent`, which owns it. Null when memory is short.
template <class Widget, class... Arguments>
Widget* CreateWidget(CElement& parent, Arguments&&... arguments) {
  Widget* widget = new Widget(std::forward<Arguments>(arguments)...);
  return InstallWidget(widget, parent) ? widget : nullptr;
}

// The element's widget when its class cell is Widget::kClass, else null.
template <class Widget>
Widget* WidgetOf(const CElement* element) {
  CWidget* widget = element ? element->GetDelegate() : nullptr;
  return widget && widget->IsClass(Widget::kClass) ? static_cast<Widget*>(widget) : nullptr;
}
