#pragma once

#include <span>

#include "base/action_code.h"
#include "gui/element/element.h"
#include "platform/vector.h"

enum class FocusEntry : uint32_t {
  PreviousEnabled = 1,
  NextEnabled = 2,
  First = 3,
  Last = 4,
  LastEnabled = 5,
  FirstEnabled = 6,
  Current = 7,
};

// The elements that can take the keyboard focus, in the order of their registration, and the one that has it.
// An element that is destroyed leaves the group without a word.
class CFocusGroup {
 public:
  // To the focused element and then up through its ancestors, until one handles it. While nothing has the focus, to the
  // compositor's key target.
  void OnKey(ActionCode action);

  // Appends the element, or changes its flag if it is there already.
  void Add(CElement& element, bool enabled);
  // The entries of these elements trade places, so that they stand in the given order.
  void Reorder(std::span<CElement* const> elements);
  // Both do nothing when `element` has no entry.
  void InsertAfter(const CElement& element, std::span<CElement* const> elements);
  void RemoveRun(const CElement& element, std::span<CElement* const> elements);
  void Clear();

  // Only an element with an enabled entry takes the focus. One that has it already loses it and gets it again.
  void SetFocus(CElement& element);
  void FocusFirst();
  // Focuses the first enabled entry unless an enabled one has the focus. Returns the focused element.
  CElement* EnsureFocus();
  void DropFocus(const CElement& element);
  CElement* FindEntry(FocusEntry kind);  // null when there is none

 private:
  struct Entry {
    WeakRef<CElement> element;
    bool enabled = false;
  };
  static constexpr ptrdiff_t kNone = -1;

  void DropDeadEntries();
  ptrdiff_t IndexOf(const CElement* element) const;
  CElement* ElementAt(ptrdiff_t index) const;
  CElement* FirstEnabledFrom(ptrdiff_t index, ptrdiff_t step) const;
  bool IsEnabled(const CElement* element) const;
  void Blur();

  Vector<Entry> entries_;
  WeakRef<CElement> current_;
};
