#include "gui/input/focus_group.h"

#include <algorithm>

#include "gui/app/application.h"
#include "gui/display/compositor.h"
#include "lib/status_codes.h"

namespace {

bool IsAmong(const CElement* element, std::span<CElement* const> elements) {
  return std::find(elements.begin(), elements.end(), element) != elements.end();
}

// The controls of a hidden page keep their entries.
bool IsShown(const CElement* element) { return !element || (element->IsVisible() && IsShown(element->GetParent())); }

}  // namespace

void CFocusGroup::OnKey(ActionCode action) {
  const Ref focused(current_.get());
  if (!focused) {
    if (CElement* page = CCompositor::GetInstance().keyTarget) page->OnKey(action);
    return;
  }
  DropDeadEntries();
  CElement* next = focused->GetForwardKeys() ? ElementAt(IndexOf(focused.get()) + 1) : nullptr;
  if ((next ? next : focused.get())->OnKey(action)) return;
  Ref ancestor(focused->GetParent());
  while (ancestor && !ancestor->OnKey(action)) ancestor = Ref(ancestor->GetParent());
}

void CFocusGroup::Add(CElement& element, bool enabled) {
  DropDeadEntries();
  const ptrdiff_t index = IndexOf(&element);
  if (index != kNone)
    entries_[index].enabled = enabled;
  else
    LogIfOutOfMemory(entries_.Append({&element, enabled}), u"Adding an element to the focus group");
}

void CFocusGroup::Reorder(std::span<CElement* const> elements) {
  const auto isListed = [&](const Entry& entry) { return entry.element && IsAmong(entry.element, elements); };
  Entry* place = entries_.begin();
  for (const CElement* element : elements) {
    const ptrdiff_t index = IndexOf(element);
    if (index < place - entries_.begin()) continue;  // it has no entry, or was listed before
    place = std::find_if(place, entries_.end(), isListed);
    std::swap(*place++, entries_[index]);
  }
}

void CFocusGroup::InsertAfter(const CElement& element, std::span<CElement* const> elements) {
  if (IndexOf(&element) == kNone) return;
  const CElement* previous = &element;
  for (CElement* added : elements) {
    if (!added || added == previous) continue;
    entries_.RemoveIf([added](const Entry& entry) { return entry.element == added; });
    if (entries_.Insert(IndexOf(previous) + 1, {added, true})) previous = added;
  }
}

void CFocusGroup::RemoveRun(const CElement& element, std::span<CElement* const> elements) {
  if (elements.empty() || IndexOf(&element) == kNone || IndexOf(elements.back()) == kNone) return;
  if (IsAmong(current_, elements)) current_ = nullptr;
  entries_.RemoveIf([&](const Entry& entry) { return IsAmong(entry.element, elements); });
}

void CFocusGroup::Clear() {
  if (!CApplication::GetInstance().IsQuitting()) Blur();
  current_ = nullptr;
  entries_.Clear();
}

void CFocusGroup::SetFocus(CElement& element) {
  if (!IsEnabled(&element)) return;
  const WeakRef<CElement> target(&element);
  Blur();
  if (!IsEnabled(target)) return;  // losing the focus can rebuild the page
  Blur();                          // or give the focus to another element
  current_ = target;
  if (target) target->FocusIn();
}

void CFocusGroup::FocusFirst() {
  if (CElement* first = FindEntry(FocusEntry::FirstEnabled)) SetFocus(*first);
}

CElement* CFocusGroup::EnsureFocus() {
  if (!IsEnabled(current_)) FocusFirst();
  return current_;
}

void CFocusGroup::DropFocus(const CElement& element) {
  if (current_ == &element) Blur();
}

CElement* CFocusGroup::FindEntry(FocusEntry kind) {
  DropDeadEntries();
  const ptrdiff_t current = IndexOf(current_);
  const ptrdiff_t last = std::ssize(entries_) - 1;
  switch (kind) {
    case FocusEntry::PreviousEnabled: return current_ ? FirstEnabledFrom(current - 1, -1) : nullptr;
    case FocusEntry::NextEnabled: return current_ ? FirstEnabledFrom(current + 1, 1) : nullptr;
    case FocusEntry::First: return ElementAt(0);
    case FocusEntry::Last: return ElementAt(last);
    case FocusEntry::LastEnabled: return FirstEnabledFrom(last, -1);
    case FocusEntry::FirstEnabled: return FirstEnabledFrom(0, 1);
    case FocusEntry::Current: return current_;
  }
  return nullptr;
}

void CFocusGroup::DropDeadEntries() {
  entries_.RemoveIf([](const Entry& entry) { return !entry.element; });
}

ptrdiff_t CFocusGroup::IndexOf(const CElement* element) const {
  const Entry* entry =
      std::find_if(entries_.begin(), entries_.end(), [element](const Entry& e) { return e.element == element; });
  return element && entry != entries_.end() ? entry - entries_.begin() : kNone;
}

CElement* CFocusGroup::ElementAt(ptrdiff_t index) const {
  return index >= 0 && index < std::ssize(entries_) ? entries_[index].element.get() : nullptr;
}

CElement* CFocusGroup::FirstEnabledFrom(ptrdiff_t index, ptrdiff_t step) const {
  while (ElementAt(index) && !(entries_[index].enabled && IsShown(ElementAt(index)))) index += step;
  return ElementAt(index);
}

bool CFocusGroup::IsEnabled(const CElement* element) const {
  const ptrdiff_t index = IndexOf(element);
  return index != kNone && entries_[index].enabled;
}

// The focus is gone before the element hears of it, so that its handler may move the focus or open a dialog.
void CFocusGroup::Blur() {
  if (CElement* focused = std::exchange(current_, nullptr)) focused->FocusOut();
}
