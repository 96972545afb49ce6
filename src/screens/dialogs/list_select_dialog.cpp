#include "screens/dialogs/list_select_dialog.h"

#include "forms/strings/hii_strings.h"
#include "gui/app/screen_calls.h"
#include "screens/core/item_keys.h"
#include "screens/core/styles.h"
#include "screens/dialogs/confirm_dialog.h"
#include "screens/dialogs/dialog_frame.h"
#include "string_ids.h"

namespace {

enum ListKey : ItemKey { kList = item_keys::kListSelectDialog.first, kMessage = 0x400A };

constexpr int32_t kListHeight = 300;
constexpr int32_t kListRim = 3;  // the frame lies this far inside the list box

// What the list box shows. Its record points here.
struct Entries {
  EFI_HII_HANDLE strings;
  std::span<const PostMenuItem> items;
};

PoolPtr<CHAR16> StringOf(EFI_HII_HANDLE strings, EFI_STRING_ID id) {
  return id == kNoString ? nullptr : GetHiiString(strings, id);
}

ControlValue ListEntries(const ITEM_RECORD& record) {
  const auto& entries = *reinterpret_cast<const Entries*>(record.data);
  OptionList list;
  for (const PostMenuItem& item : entries.items) {
    if (!list.entries.Append(StringOf(entries.strings, item.string))) break;
  }
  return list;
}

constexpr ITEM_TABLE_ENTRY kItems[] = {
    {kMessage, kDialogRoot, ItemType::Label},
    {kList, kDialogRoot, ItemType::ListBox, 0, {.cancel = CloseDialog, .value = ListEntries}, ValueKind::OptionText},
};

constexpr auto kListStyle = style::Join(style::kListBox, style::Of({{Attr::X, -kListRim},
                                                                    {Attr::Width, kDialogBodyWidth + 2 * kListRim},
                                                                    {Attr::Height, kListHeight},
                                                                    {Attr::FitRows, false}}));

// Only activating an entry chooses it, so Ok does no more than Cancel.
Ref<ITEM_NODE> BuildListSelectDialog(const Entries& entries, const LIST_SELECT_REQUEST& request) {
  PoolPtr<CHAR16> message = StringOf(entries.strings, request.message);
  const int32_t listY = MeasureDialogText(message.get()) + theme::kSmallGap;
  const STYLE_ENTRY styles[] = {
      {kMessage, style::kMutedText, {{Attr::Width, kDialogBodyWidth}}},
      {kList, kListStyle, {{Attr::Y, listY}}},
  };
  const Ref<ITEM_NODE> dialog = BuildDialog({.body = kItems,
                                             .styles = styles,
                                             .bodyHeight = listY + kListHeight + theme::kMargin,
                                             .ok = {STR_OK, CloseDialog},
                                             .cancel = {STR_CANCEL, CloseDialog}});
  if (!dialog) return nullptr;
  SetItemLabel(FindItemNode(dialog.get(), kDialogTitle), StringOf(entries.strings, request.title));
  SetItemLabel(FindItemNode(dialog.get(), kMessage), std::move(message));
  FindItemNode(dialog.get(), kList)->record->data = reinterpret_cast<uintptr_t>(&entries);
  return dialog;
}

// Marks an item that is hidden by its string as hidden by its kind too.
bool PrepareToShow(PostMenuItem& item) {
  if (item.kind == PostMenuKind::Hidden || item.kind == PostMenuKind::Key) return false;
  if (item.string == PostMenuItem::kHiddenString) item.kind = PostMenuKind::Hidden;
  return item.kind != PostMenuKind::Hidden;
}

}  // namespace

uint16_t RunListSelectDialog(EFI_HII_HANDLE strings, const LIST_SELECT_REQUEST& request) {
  gListSelectMade = false;
  gListSelectIndex = 0;
  if (request.entries.empty()) {
    ShowConfirmDialog({.title = STR_ERROR, .message = STR_NO_VALID_FILE}, CONFIRM_ACTION::NothingToChoose);
    return 0;
  }
  const Entries entries{strings ? strings : kEngineStrings, request.entries};
  RunDialog(BuildListSelectDialog(entries, request), &gListSelectMade);
  return gListSelectIndex;
}

EFI_STATUS EFIAPI GuiSelectionMenu(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID legend,
                                   PostMenuItem* items, uint16_t count, uint16_t* selection) {
  if (!items || !selection) return EFI_INVALID_PARAMETER;
  Vector<PostMenuItem> shown;
  Vector<uint16_t> positions;  // two items may share a string, so that cannot tell them apart
  for (uint16_t i = 0; i < count; ++i) {
    if (PrepareToShow(items[i]) && !(shown.Append(items[i]) && positions.Append(i))) return EFI_OUT_OF_RESOURCES;
  }
  const uint16_t index = RunListSelectDialog(strings, {title, legend, shown});
  *selection = index < positions.size() ? positions[index] : 0;
  return gListSelectMade ? EFI_SUCCESS : EFI_UNSUPPORTED;
}
