#include "textui/objects/popup_edit_box.h"

#include <algorithm>

#include "engine/hook_calls.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/strings/hii_strings.h"
#include "lib/text.h"
#include "textui/text_drawing.h"
#include "textui/text_layout.h"

namespace {

constexpr CHAR16 kMaskCharacter = u'*';

// As EFI_KEY numbers them: Caps Lock, Num Lock and Scroll Lock.
constexpr uint32_t kLockKeys[] = {31, 85, 103};

void Wipe(Vector<CHAR16>& text) { WipeBytes(text.data(), text.size() * sizeof(CHAR16)); }

// `text` may be the box's own.
bool ReplaceText(PopupEditBox& box, std::u16string_view text, size_t capacity) {
  Vector<CHAR16> buffer;
  if (!buffer.Resize(capacity + 1)) return false;
  StrCopy(buffer, text);
  Wipe(box.text);
  box.text = std::move(buffer);
  return true;
}

[[nodiscard]] EFI_STATUS PopupEditBoxSetText(PopupEditBox& box, const CHAR16* text) {
  const std::u16string_view value = text ? text : u"";
  const bool initialised = !box.backup.empty();
  return ReplaceText(box, value, initialised ? box.maxLength : value.size()) ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

[[nodiscard]] EFI_STATUS PopupEditBoxSetMode(PopupEditBox& box, EditMode mode) {
  box.mode = mode;
  return EFI_SUCCESS;
}

UINTN TextRowCount(const PopupEditBox& box) { return box.maxLength / box.width + 1; }

[[nodiscard]] EFI_STATUS PopupEditBoxInitialize(PopupEditBox& box, const ControlRecord& record) {
  if (const EFI_STATUS status = PopupWindow::Class.Initialize(box, record); EFI_ERROR(status)) return status;
  box.UsePopupColours();
  box.callbackContext = nullptr;
  box.border = true;
  box.title = GetHiiString(record.handle, GetPromptStringId(record.opcode));
  box.maxLength = GetQuestionMaximum(record.opcode);
  if (!ReplaceText(box, box.Text(), box.maxLength) || !box.backup.Resize(box.text.size())) return EFI_OUT_OF_RESOURCES;
  box.savedScreen = SaveTextScreen();

  const UINTN wanted = std::max<UINTN>(GetTextColumns(box.title.get()), box.maxLength) + 4;
  box.width = std::min(wanted, TextColumns - kPopupMargin);
  const UINTN titleRows = (wanted + box.width - 1) / box.width;
  return box.SetSize(box.width, titleRows + TextRowCount(box) + 1);
}

[[nodiscard]] EFI_STATUS PopupEditBoxDraw(PopupEditBox& box) {
  IgnoreStatus(PopupWindow::Class.Draw(box),
               "a text object that cannot lay itself out or draw leaves the screen as it was");
  const auto shown = box.ShownText();
  if (!shown) return EFI_OUT_OF_RESOURCES;
  const UINTN rows = TextRowCount(box);
  DrawWrappedText(box.column + 1, box.row + box.height - 1 - rows, box.width - 2,
                  box.mode == EditMode::Masked ? 1 : rows, shown.get(), box.Attribute());
  return EFI_SUCCESS;
}

// Every change goes through here.
void SetCharacter(PopupEditBox& box, size_t index, CHAR16 character) {
  if (!std::exchange(box.editing, true)) std::copy(box.text.begin(), box.text.end(), box.backup.begin());
  box.text[index] = character;
}

void Finish(PopupEditBox& box, bool accepted) {
  if (!accepted && box.editing) box.text.Swap(box.backup);
  if (CallbackData* data = box.callbackData) {
    data->variableIndex = box.record.variableIndex;
    data->offset = GetQuestionOffset(box.record);
    data->width = GetQuestionWidth(box.record.opcode);
    data->value = box.Text();
    IgnoreStatus(box.Report(accepted ? data : nullptr), "what the owner made of the report is its own affair");
  }
  box.editing = false;
}

bool IsSilentKey(const KeyCodeData& key) {
  if (key.unicodeChar != CHAR_NULL && key.unicodeChar != CHAR_CARRIAGE_RETURN) return false;
  return (!key.scanCode && !key.unicodeChar) || std::count(std::begin(kLockKeys), std::end(kLockKeys), key.keyPosition);
}

void Type(PopupEditBox& box, const KeyCodeData& key) {
  const CHAR16 character = key.unicodeChar;
  const size_t length = StrLength(box.Text());
  const bool allowed = character >= u' ' && (character <= u'~' || box.mode != EditMode::Masked);
  if (allowed && length < box.maxLength) {
    SetCharacter(box, length, character);
  } else if (!IsSilentKey(key)) {
    HookKeyRejected();
  }
}

[[nodiscard]] EFI_STATUS PopupEditBoxHandleInput(PopupEditBox& box, InputAction& action) {
  const bool isPointer = action.kind == InputKind::Pointer;
  if (!action.IsKey() && !isPointer) return EFI_UNSUPPORTED;
  ActionCode code = action.Code();
  if (isPointer && (code == ACTION_CLICK || code == ACTION_ENTER) && !box.Contains(action.pointer)) {
    code = ACTION_ESCAPE;
  }
  switch (code) {
    case ACTION_LEFT:
    case ACTION_RIGHT:
    case ACTION_UP:
    case ACTION_DOWN:
    case ACTION_TAB: break;
    case ACTION_ENTER:
    case ACTION_ESCAPE: Finish(box, code == ACTION_ENTER); break;
    case ACTION_BACKSPACE:
      if (const size_t length = StrLength(box.Text())) SetCharacter(box, length - 1, CHAR_NULL);
      break;
    default:
      if (!isPointer) Type(box, action.key);
  }
  IgnoreStatus(box.Draw(), "a text object that cannot lay itself out or draw leaves the screen as it was");
  return EFI_SUCCESS;
}

void RestoreScreen(PopupEditBox& box) { RestoreTextScreen(std::move(box.savedScreen)); }

[[nodiscard]] EFI_STATUS PopupEditBoxDestroy(RootObject* object, bool free) {
  return DestroyObject<PopupEditBox, RestoreScreen>(object, free);
}
// A box is placed and sized as any window; its lines are drawn at the width that it has then.
[[nodiscard]] EFI_STATUS PopupEditBoxSetPosition(ControlBase& control, uint16_t column, uint16_t row) {
  return PopupWindow::Class.SetPosition(control, column, row);
}
[[nodiscard]] EFI_STATUS PopupEditBoxSetSize(ControlBase& control, uint16_t width, uint16_t height) {
  return PopupWindow::Class.SetSize(control, width, height);
}

}  // namespace

constinit PopupEditBox::Methods PopupEditBox::Class = [] {
  auto methods = InheritMethods<PopupEditBox>();
  methods.Destroy = PopupEditBoxDestroy;
  methods.SetPosition = PopupEditBoxSetPosition;
  methods.SetSize = PopupEditBoxSetSize;
  methods.Initialize = Method<PopupEditBoxInitialize>;
  methods.Draw = Method<PopupEditBoxDraw>;
  methods.HandleInput = Method<PopupEditBoxHandleInput>;
  methods.SetFocus = StoreFocus;
  methods.SetMode = PopupEditBoxSetMode;
  methods.SetText = PopupEditBoxSetText;
  return methods;
}();

PopupEditBox::~PopupEditBox() {
  Wipe(text);
  Wipe(backup);
}

PoolPtr<CHAR16> PopupEditBox::ShownText() const {
  auto shown = DuplicateString(Text());
  if (shown && mode == EditMode::Masked) std::fill_n(shown.get(), StrLength(Text()), kMaskCharacter);
  return shown;
}
