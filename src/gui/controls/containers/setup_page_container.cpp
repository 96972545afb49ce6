#include "gui/controls/containers/setup_page_container.h"

#include "gui/controls/containers/horizontal_list_container.h"
#include "platform/scope_exit.h"

void CKovaSetupPageContainer::Notify(Notification code) {
  if (!IsAttached()) return;
  switch (code) {
    case Notification::Left: return SendToTabStrip(ACTION_LEFT);
    case Notification::Right: return SendToTabStrip(ACTION_RIGHT);
    case Notification::Tab: return GetElement().NotifyAncestor(code);
    case Notification::FocusEntered:
      RecordFocusPath(GetElement());
      GetElement().UpdateHighlight();
      return ReportFocusedItem();
    default: return;
  }
}

void CKovaSetupPageContainer::SendToTabStrip(ActionCode action) {
  if (inTabStrip_) return;  // on its first tab the strip hands Left back
  const ScopedValue sending(inTabStrip_, true);
  for (CElement& child : GetElement().Children()) {
    if (!WidgetOf<CHorizontalListContainer>(&child)) continue;
    child.OnKey(action);
    return;
  }
}

void CKovaSetupPageContainer::ReportFocusedItem() {
  const CElement* element = GetElement().GetCurrentChild();
  if (!WidgetOf<CPageContainer>(element)) return;
  if (const CControl* control = ControlOf(&element->GetFocusPathEnd())) {
    Raise(ItemEvent::DescendantFocused, reinterpret_cast<void*>(control->GetId()));
  }
}
