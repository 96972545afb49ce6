#include "screens/dialogs/edit_box_dialog.h"

#include "forms/strings/hii_strings.h"
#include "lib/text.h"
#include "screens/core/item_keys.h"
#include "screens/core/screen_state.h"
#include "screens/core/styles.h"
#include "screens/dialogs/dialog_frame.h"
#include "string_ids.h"

namespace {

enum EditKey : ItemKey { kPrompt = item_keys::kEditBoxDialog.first, kField };

constexpr int32_t kFieldRim = 3;  // the frame lies this far inside the field

// The caller's buffer. The field's record points here.
struct Line {
  CHAR16* text;
  uint16_t maximumLength;
};

const Line& LineOf(const ITEM_RECORD& field) { return *reinterpret_cast<const Line*>(field.data); }

ItemData FirstText(const ITEM_RECORD& field) {
  const Line& line = LineOf(field);
  const size_t length = std::find(line.text, line.text + line.maximumLength, 0) - line.text;
  return TextData(DuplicateString({line.text, length}).get());
}

ControlValue Limits(const ITEM_RECORD& field) { return TextLimits{0, LineOf(field).maximumLength}; }

// Cancel, and the end of Enter in the field. The caller's buffer keeps what it holds by then.
void CloseEditBoxDialog(ITEM_RECORD& record, void*) { CloseDialog(record, nullptr); }

void OnTextEntered(ITEM_RECORD& field, void* entered) {
  memcpy(LineOf(field).text, entered, StrSize(static_cast<const CHAR16*>(entered)));
  CloseEditBoxDialog(field, nullptr);
}

void OnEditBoxOk(ITEM_RECORD& button, void*) {
  const ITEM_NODE* field = FindItemNode(gScreens->pageOnScreen, kField);
  if (field && field->Control()) field->Control()->OnKey(ACTION_ENTER);
  CloseEditBoxDialog(button, nullptr);
}

constexpr ItemBehaviour kFieldBehaviour{.activate = OnTextEntered, .text = FirstText, .value = Limits};

constexpr ITEM_TABLE_ENTRY kItems[] = {
    {kPrompt, kDialogRoot, ItemType::Label, STR_EDIT_BOX_PROMPT},
    {kField, kDialogRoot, ItemType::EditBox, 0, kFieldBehaviour, ValueKind::Text},
};

constexpr STYLE_ENTRY kStyles[] = {
    {kPrompt, style::kBodyText, {{Attr::Width, kDialogBodyWidth}}},
    {kField,
     style::kEditBox,
     {{Attr::X, -kFieldRim}, {Attr::Y, 192}, {Attr::Width, kDialogBodyWidth + 2 * kFieldRim}, {Attr::FontSize, 16}}},
};

Ref<ITEM_NODE> BuildEditBoxDialog(const Line& line) {
  const Ref<ITEM_NODE> dialog = BuildDialog({.title = STR_EDIT_BOX,
                                             .body = kItems,
                                             .styles = kStyles,
                                             .ok = {STR_OK, OnEditBoxOk},
                                             .cancel = {STR_CANCEL, CloseEditBoxDialog}});
  if (dialog) FindItemNode(dialog.get(), kField)->record->data = reinterpret_cast<uintptr_t>(&line);
  return dialog;
}

}  // namespace

[[nodiscard]] EFI_STATUS ShowEditBoxDialog(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID prompt,
                                           CHAR16* text, UINTN maximumLength) {
  if (!text) return EFI_INVALID_PARAMETER;
  const Line line{text, static_cast<uint16_t>(std::min<UINTN>(maximumLength, UINT16_MAX))};
  const Ref<ITEM_NODE> dialog = BuildEditBoxDialog(line);
  if (strings) {
    SetItemLabel(FindItemNode(dialog.get(), kDialogTitle), GetHiiString(strings, title));
    SetItemLabel(FindItemNode(dialog.get(), kPrompt), GetHiiString(strings, prompt));
  }
  RunDialog(dialog);
  return EFI_SUCCESS;
}
