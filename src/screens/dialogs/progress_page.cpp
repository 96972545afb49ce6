#include "screens/dialogs/progress_page.h"

#include "gui/app/application.h"
#include "gui/app/main_window.h"
#include "gui/app/screen_calls.h"
#include "gui/controls/choices/list_selection.h"
#include "lib/format.h"
#include "lib/text.h"
#include "platform/scope_exit.h"
#include "screens/core/item_keys.h"
#include "screens/core/screen_store.h"
#include "screens/core/show_page.h"
#include "screens/core/styles.h"
#include "screens/dialogs/dialog_frame.h"

namespace {

enum ProgressKey : ItemKey { kMessage = item_keys::kProgressPage.first, kPercentage, kBar };

ItemData BarPercent(const ITEM_RECORD& bar) { return ValueData(static_cast<uint32_t>(bar.data)); }

constexpr ITEM_TABLE_ENTRY kItems[] = {
    {kMessage, kDialogRoot, ItemType::Label},
    {kPercentage, kDialogRoot, ItemType::Label},
    {kBar, kDialogRoot, ItemType::ValueBar, 0, {.text = BarPercent}, ValueKind::Int64},
};

constexpr STYLE_ENTRY kStyles[] = {
    {kMessage, style::kBodyText, {{Attr::Width, kDialogBodyWidth}}},
    {kPercentage, style::kMutedText, {{Attr::Y, 140}, {Attr::Width, kDialogBodyWidth}}},
    {kBar, style::kValueBar, {{Attr::Y, 167}, {Attr::Width, kDialogBodyWidth}}},
};

constinit Global<WeakRef<ITEM_NODE>> gProgressPage;

ITEM_NODE* BuildProgressPage() { return KeepScreen(BuildDialog({.body = kItems, .styles = kStyles, .on = {}})); }

void SetProgressTexts(ITEM_NODE& page, const CHAR16* title, const CHAR16* message, PoolPtr<CHAR16> percentage) {
  SetItemLabel(FindItemNode(&page, kDialogTitle), DuplicateString(title));
  SetItemLabel(FindItemNode(&page, kMessage), DuplicateString(message));
  SetItemLabel(FindItemNode(&page, kPercentage), std::move(percentage));
}

// With `pressedKey`, the box takes no input itself: a key pressed meanwhile goes to the caller, as the text box does.
void ShowProgress(const CHAR16* title, const CHAR16* message, UINTN percent, PoolPtr<CHAR16> percentage,
                  BoxHotKey* pressedKey) {
  if (!*gProgressPage) *gProgressPage = BuildProgressPage();
  ITEM_NODE* page = *gProgressPage;
  if (!page) return;
  SetProgressTexts(*page, title, message, std::move(percentage));
  ITEM_NODE& bar = *FindItemNode(page, kBar);
  bar.record->data = percent;
  bar.Raise(DirtyLevel::Value);

  const ScopedValue modal(gModalDialogActive, true);
  ShowPage(page);
  CApplication& application = CApplication::GetInstance();
  application.ForgetLeftDown();
  if (!pressedKey) return application.RunModal();
  application.RunOutputPass();
  if (!application.ReadKey()) return;
  const KeyCodeData& key = application.GetKeyRecord();
  *pressedKey = {key.scanCode, key.unicodeChar, key.shiftState};
}

void ShowPointer(bool shown) {
  CPointerAdapter* pointer = CApplication::GetInstance().GetPointerAdapter();
  if (pointer) pointer->SetMode(shown ? PointerMode::On : PointerMode::Off);
  if (CMainWindow::IsOpen()) CMainWindow::GetInstance().GetCursor().SetVisible(shown);
}

}  // namespace

[[nodiscard]] EFI_STATUS RunProgressBox(ProgressBoxAction action, const CHAR16* title, const CHAR16* message,
                                        UINTN percent, void** box, BoxHotKey* pressedKey) {
  switch (action) {
    case ProgressBoxAction::Open:
      ShowPointer(false);
      DropScreen(*gProgressPage);
      ShowProgress(title, message, percent, nullptr, pressedKey);
      break;
    case ProgressBoxAction::Update:
      if (!box) return EFI_UNSUPPORTED;
      ShowProgress(title, message, percent, FormatUnicodeAlloc(u"Progress: %d%%", static_cast<uint8_t>(percent)),
                   pressedKey);
      break;
    case ProgressBoxAction::Close:
      ShowPointer(true);
      DropScreen(*gProgressPage);
      ShowPageBehindDialog();
      break;
  }
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS EFIAPI GuiProgressBox(ProgressBoxAction action, const CHAR16* title, const CHAR16* message,
                                               const CHAR16*, UINTN percent, void** box, BoxHotKey* pressedKey) {
  if (!gST->ConOut) return EFI_NOT_READY;
  const ScopedValue singlePass(gModalSinglePass, true);
  return RunProgressBox(action, title, message, percent, box, pressedKey);
}
