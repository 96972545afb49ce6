// What all containers do with the keyboard focus: remember through which child it runs, and find where it goes next.
#pragma once

#include "gui/element/element.h"

enum class FocusStep { Previous, Next };
enum class AtEnd { Stop, Wrap };

constexpr FocusStep Opposite(FocusStep step) { return step == FocusStep::Next ? FocusStep::Previous : FocusStep::Next; }

// The first focusable element among the children of `host` (for Previous, the last). Null when there is none.
CElement* FindFocusableIn(const CElement& host, FocusStep step);
// The nearest one before or after `current`, which is normally the container's current child. When that is null or not
// in `host`, the search starts at the end it comes from. A search that wraps makes one round, and may find `current`.
CElement* FindFocusableBeside(const CElement& host, const CElement* current, FocusStep step, AtEnd atEnd);

// Both pass null over, and tell whether there was an element. Callbacks run, so it may be gone afterwards.
bool GiveFocus(CElement* element);
bool GiveFocusAndReveal(CElement* element);  // the list that it lies in scrolls to it

// A container's answer to FocusEntered: the reporter becomes its current child, and it reports in its turn.
void RecordFocusPath(CElement& container);
// A container's answer to FocusChainChanged: it goes back to its place among its siblings, and tells its ancestor.
void RestoreFocusChain(CElement& container);
