// Moving between the engine's pages. ShowEnginePage and NavigateBack are in forms/screen_calls.h.
#pragma once

#include <optional>

#include "forms/screen_calls.h"
#include "screens/core/item_tree.h"

// Search results open below the favourites tab, and going back ends there.
struct SearchTrail {
  bool active = false;
  uint32_t depth = 0;  // pages opened since the results
  bool goingBack = false;
};

inline constinit SearchTrail gSearchTrail;

// Names a control on its page from one boot to the next.
struct ControlIdentity {
  uint16_t scopeOpcodesBefore;
  uint16_t position;

  static ControlIdentity Of(const ControlRecord& control) { return {control.scopeOpcodesBefore, control.position}; }
  bool operator==(const ControlIdentity&) const = default;
};

struct RowRequest {
  uint16_t pageId;
  ControlIdentity control;
};

// If the next page that is shown is this one, it opens on that control.
inline constinit std::optional<RowRequest> gRequestedRow;

// The row of the page that has the focus, or that gets it back after a dialog.
std::optional<RowRequest> FocusedRowOf(ITEM_NODE& page);

// Makes the page the one in the frame, building it if need be, and gives its items; null when it cannot be shown.
ITEM_NODE* SwitchEnginePage(uint32_t pageId);
// Brings the rows of the frame's page up to date. The user did not ask for that, so the focus stays where it is.
void RenewEnginePage();
// Slides the frame's page in over the one that it replaced.
void SlideEnginePages();
void FinishPageSlides();
// All but the current one.
void HideEnginePages();

// Puts advanced mode on the screen with this page, its templates expanded anew. The second is for a page id.
void OpenEnginePage(ITEM_NODE* pageNode);
void OpenEnginePageByKey(uint32_t pageId);

// What Esc and the back row do: shows the parent page, or the search results. False on a tab's own page.
bool ShowParentPage();

// Asks whether to quit without saving, unless there is a page to go back to.
void OnFrameCancel(ITEM_RECORD& frame, void*);

// Before the front page replaces the setup pages.
void LeaveSetupPages();
