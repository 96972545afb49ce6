// A widget that writes down what happens to it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gui/app/application.h"
#include "gui/widget/widget.h"

using EventLog = std::vector<std::string>;

class ProbeWidget : public CWidget {
 public:
  // The log is held by reference and written to even by the destructor, so it must outlive the
  // probe.
  ProbeWidget(EventLog& log, std::string name) : log_(log), name_(std::move(name)) {}
  ~ProbeWidget() override { log_.push_back(name_ + " destroyed"); }

  // Takes pointer input and the focus.
  static ProbeWidget& Add(CElement& parent, EventLog& log, std::string name, const gfx::IntRect& place) {
    ProbeWidget& probe = *CreateWidget<ProbeWidget>(parent, log, std::move(name));
    CElement& element = probe.GetElement();
    element.SetPosition(place.left, place.top);
    element.SetSize(place.Width(), place.Height());
    element.SetHitTestable(true);
    element.SetFocusable(true);
    element.SetEnabled(true);
    // Entries follow the order of the calls, so probes are visited by Tab in the order they were
    // added.
    CApplication::GetInstance().AddFocusElement(element, true);
    return probe;
  }

  void OnPointerDown(const PointerEvent& event) override { Note("down", event); }
  void OnPointerUp(const PointerEvent& event) override { Note("up", event); }
  void OnPointerCancel(const PointerEvent& event) override { Note("cancel", event); }
  void OnClick(const PointerEvent& event) override { Note("click", event); }
  void OnAuxButton(const PointerEvent& event) override { Note("aux", event); }
  void OnHoverEnter(const PointerEvent& event) override { Note("enter", event); }
  void OnHoverLeave(const PointerEvent& event) override { Note("leave", event); }
  void OnPointerDrag(const PointerEvent& event) override { Note("drag", event); }
  void OnFocusIn() override { Note("focus"); }
  void OnFocusOut() override { Note("blur"); }
  void OnTimer(uint32_t) override { Note("timer"); }
  void Notify(Notification) override { Note("notify"); }
  void UpdateHighlight() override { Note(GetElement().IsHighlighted() ? "lit" : "unlit"); }
  // Returning false, the default, lets the key climb to the parent. The code is stored before
  // Note(), so a reaction can read it.
  bool OnKey(ActionCode action) override {
    lastKey = action;
    Note("key");
    return handlesKeys;
  }

  // Keyed by the bare event, such as "down", without the probe's name that the log puts in front.
  // The destructor runs no reaction.
  std::map<std::string, std::function<void()>> on;  // runs after the event of that name
  PointerEvent lastPointer;
  ActionCode lastKey = ACTION_NONE;
  bool handlesKeys = false;

 private:
  void Note(const std::string& event, const PointerEvent& pointer) {
    lastPointer = pointer;
    Note(event);
  }
  void Note(const std::string& event) {
    log_.push_back(name_ + " " + event);
    // The function is copied out of the map before it runs, because a reaction may destroy this
    // probe and the map with it. A name without a reaction yields an empty function, which is
    // skipped.
    if (const auto reaction = on[event]) reaction();
  }

  EventLog& log_;
  std::string name_;
};
