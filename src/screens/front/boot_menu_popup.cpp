#include "screens/front/boot_menu_popup.h"

#include "engine/boot/boot_entries.h"
#include "engine/boot/launch.h"
#include "forms/variables/board_item_control.h"
#include "lib/text.h"
#include "screens/core/screen_state.h"
#include "screens/core/styles.h"
#include "screens/dialogs/confirm_dialog.h"
#include "screens/dialogs/dialog_frame.h"
#include "screens/events/launch_scope.h"
#include "screens/simple/simple_mode.h"
#include "string_ids.h"

namespace {

constexpr ItemKey kEntries = 0xA010;

// The boot entries that have a line, in the order of the lines.
Vector<uint16_t> ListedEntries() {
  Vector<uint16_t> listed;
  for (uint16_t entry = 0, count = GetBootEntryCount(); entry < count; ++entry) {
    if (!GetBootEntryName(entry, EntryOrder::Unordered)) continue;
    if (IsBootEntryDisabled(entry, EntryOrder::Unordered, DisabledTest::ByMembership)) continue;
    if (!listed.Append(entry)) break;
  }
  return listed;
}

ControlValue ListEntryNames(const ITEM_RECORD&) {
  OptionList names;
  for (const uint16_t entry : ListedEntries()) {
    if (!names.entries.Append(DuplicateString(GetBootEntryName(entry, EntryOrder::Unordered)))) break;
  }
  return names;
}

void CloseBootMenuPopup(ITEM_RECORD& record, void* data) { CloseDialog(record, data); }

void OnBootMenuPopupItem(ITEM_RECORD& list, void* data) {
  const Vector<uint16_t> listed = ListedEntries();
  const size_t line = *static_cast<const int32_t*>(data);
  if (line < listed.size()) {
    const LaunchScope away;
    IgnoreStatus(BootEntryByIndex(listed[line]), "a boot that fails returns here, and the next choice is offered");
  }
  CloseDialog(list, nullptr);
}

constexpr ITEM_TABLE_ENTRY kBody[] = {
    {kEntries,
     kDialogRoot,
     ItemType::ListBox,
     0,
     {.activate = OnBootMenuPopupItem, .cancel = CloseBootMenuPopup, .value = ListEntryNames}},
};

constexpr STYLE_ENTRY kStyles[] = {
    {kEntries,
     style::kListBox,
     {{Attr::X, 0},
      {Attr::Y, 0},
      {Attr::Width, kDialogBodyWidth},
      {Attr::Height, kDialogBodyHeight - theme::kMargin},
      {Attr::FitRows, false},
      {Attr::OneLineEntries, true}}},
};

Ref<ITEM_NODE> BuildBootMenuPopupPage() {
  return BuildDialog(
      {.title = STR_BOOT_MENU, .body = kBody, .styles = kStyles, .cancel = {STR_CANCEL, CloseBootMenuPopup}});
}

}  // namespace

void ShowBootMenuPopup() {
  if (ListedEntries().empty()) {
    IgnoreStatus(ShowMessageIds(STR_BOOT_MENU, STR_NO_BOOTABLE_DEVICES, kBoxOk),
                 "a message that cannot be shown leaves nothing to decide");
  } else {
    ShowDialog(BuildBootMenuPopupPage());
  }
}

void OnBootMenuKey() {
  const std::optional<BoardItemControl> control = ReadBoardItemControl();
  const bool inSimpleMode = gScreens->pageOnScreen && gScreens->pageOnScreen == SimpleModeRoot();
  if (control && control->bootMenuKey && inSimpleMode) ShowBootMenuPopup();
}
