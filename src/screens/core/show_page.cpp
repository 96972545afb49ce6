#include "screens/core/show_page.h"

#include "gui/app/application.h"
#include "gui/controls/containers/focus_path.h"
#include "gui/display/compositor.h"
#include "gui/keyboard/on_screen_keyboard.h"
#include "gui/timing/timer_service.h"
#include "gui/timing/update_queue.h"
#include "screens/core/item_sync.h"
#include "screens/core/screen_state.h"
#include "screens/core/screen_store.h"
#include "screens/core/widgets.h"

namespace {

constexpr int32_t kPageTimerTicks = 10;

void HideTooltip() {
  if (CElement* tooltip = CCompositor::GetInstance().overlay) tooltip->SetVisible(false);
}

// Its controls are the only ones in the focus groups afterwards.
void RaisePage(ITEM_NODE& root) {
  const bool arriving = !root.element || &root != gScreens->pageOnScreen;
  if (root.element)
    root.element->BringToFront();
  else
    CreateItemWidgets(root);
  if (arriving) {
    CApplication::GetInstance().CancelPointerCapture();
    CApplication::GetInstance().ClearFocusGroups();
  }
  gScreens->reregister = arriving;
  SyncItemWidgets(&root);
  gScreens->reregister = false;
}

void MovePageTimer(CElement& page) {
  CTimerService& timers = CTimerService::GetInstance();
  if (gScreens->pageTimer == kNoTimer)
    gScreens->pageTimer = timers.AddElementTimer(page, kPageTimerTicks);
  else
    timers.SetTimerElement(gScreens->pageTimer, page);
}

void PlaceKeyboard(bool parked) {
  if (gScreens->keyboardParked ? !parked : parked && IsOnScreenKeyboardShown()) {
    IgnoreStatus(ToggleOnScreenKeyboard(), "the on-screen keyboard is a help: without it, the real keys still work");
    gScreens->keyboardParked = parked;
  }
  RaiseOnScreenKeyboard();
}

}  // namespace

void ShowPage(ITEM_NODE* root, const ITEM_RECORD* focus) {
  if (!root) return;
  const Ref keepAlive(root);
  const WeakRef<ITEM_NODE> focusNode = FindItemNodeByRecord(focus, root);
  HideTooltip();
  RaisePage(*root);
  if (!root->element) return;

  // Before the focus moves, as that runs handlers.
  gScreens->pageOnScreen = root;
  CCompositor::GetInstance().keyTarget = root->element;
  MovePageTimer(*root->element);
  PlaceKeyboard(ParksKeyboard(*root));

  // An item that is gone or greyed by now hands the focus to the nearest one around it.
  const ITEM_NODE* wanted = focusNode ? focusNode.get() : root == gScreens->advancedFrame ? root : nullptr;
  while (wanted && !FocusItem(wanted)) wanted = wanted->parent;
  for (CFocusGroup* group : CApplication::GetInstance().GetKeyListeners()) group->EnsureFocus();
}

void ShowCurrentPage() { ShowPage(gScreens->currentPage, gScreens->focusedItem); }

bool FocusItem(const ITEM_NODE* node) {
  if (!node || !node->element) return false;
  for (const CElement* each = node->element; each; each = each->GetParent()) {
    if (!each->IsVisible()) return false;
  }
  CUpdateQueue::GetInstance().Flush();  // a list can only reveal a row that has its place
  CElement* element = node->element;
  if (element->IsFocusable() && element->IsEnabled()) return GiveFocusAndReveal(element);
  CElement* last = CElement::FindNextFocusable(element->GetCurrentChild());
  return GiveFocusAndReveal(last ? last : FindFocusableIn(*element, FocusStep::Next));
}
