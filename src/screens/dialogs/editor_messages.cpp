#include "screens/dialogs/editor_messages.h"

#include "gui/controls/editors/editor_host.h"
#include "platform/partners/post_manager.h"
#include "screens/core/screen_state.h"
#include "screens/core/show_page.h"
#include "screens/dialogs/confirm_dialog.h"
#include "screens/dialogs/dialog_frame.h"

namespace {

class ScreensEditorHost final : public CEditorHost {
 public:
  void RunEntryError(const MessageDescriptor& message, ItemId item) override {
    const WeakRef<ITEM_RECORD> field = RecordOf(item);
    // The message takes the place of a dialog that holds the field, which then comes back.
    const Ref dialog(FindItemNodeByRecord(field, ShownDialog()) ? ShownDialog() : nullptr);
    RunConfirmDialog(message, kBoxOk);
    ShowDialog(dialog);
    ShowPage(gScreens->pageOnScreen, field);
  }

  void ShowLineLimitWarning(const MessageDescriptor& message) override {
    ShowConfirmDialog(message, CONFIRM_ACTION::LineLimit);
  }

  // Those of the program's own fields that have a use for it.
  bool TakesPasswordText(ItemId item) const override {
    const ITEM_RECORD* field = RecordOf(item);
    return field && !field->IsEngineItem() && field->on.activate;
  }
};

constinit ScreensEditorHost gHost;

}  // namespace

void InstallEditorHost() { gEditorHost = &gHost; }
