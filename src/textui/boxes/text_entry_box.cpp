#include <algorithm>

#include "forms/strings/hii_strings.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "textui/boxes/boxes.h"
#include "textui/boxes/pixel_backup.h"
#include "textui/objects/made_up_opcodes.h"
#include "textui/objects/popup_edit_box.h"
#include "textui/text_drawing.h"
#include "textui/text_layout.h"

namespace {

constexpr UINTN kLabelGap = 2;

// Label [text      ]
[[nodiscard]] EFI_STATUS DrawTextBoxField(PopupEditBox& field) {
  const uint8_t attribute = field.focus ? field.background | EFI_WHITE : field.Attribute();
  DrawAlignedText(0, field.column - kLabelGap, field.row, TextAlignment::Right, field.title.get(), attribute);
  FillTextArea(field.column + 1, field.row, field.maxLength, 1, field.Attribute());
  const auto text = field.ShownText();
  DrawTextAt(field.column + 1, field.row, {text.get(), GetCharsFittingColumns(text.get(), field.maxLength)}, attribute);
  DrawTextAt(field.column, field.row, u'[', attribute);
  DrawTextAt(field.column + 1 + field.maxLength, field.row, u']', attribute);
  return EFI_SUCCESS;
}

void PlaceCursor(const PopupEditBox& field) {
  auto* console = gST->ConOut;
  const UINTN used = std::min<UINTN>(GetTextColumns(field.ShownText().get()), field.maxLength);
  IgnoreStatus(console->SetAttribute(console, field.Attribute()), "the console shows what it can");
  IgnoreStatus(console->SetCursorPosition(console, field.column + 1 + used, field.row),
               "the console shows what it can");
  IgnoreStatus(console->EnableCursor(console, used < field.maxLength), "the console shows what it can");
}

void WaitForKey(ActionObject& action) {
  do IgnoreStatus(action.Clear(), "a text object's callback and focus are plain fields, set whatever the result");
  while (EFI_ERROR(action.Get()) || !action.IsKey());
}

class TextEntryBox {
 public:
  TextEntryBox(EFI_HII_HANDLE strings, std::span<TextBoxItem> items, TextBoxFilterFunction filter)
      : strings_(strings), items_(items), filter_(filter) {}

  [[nodiscard]] EFI_STATUS Build(EFI_STRING_ID title) {
    if (const EFI_STATUS status = BuildWindow(title); EFI_ERROR(status)) return status;
    if (!fields_.Resize(items_.size())) return EFI_OUT_OF_RESOURCES;
    for (size_t index = 0; index < items_.size(); ++index) {
      if (const EFI_STATUS status = BuildField(fields_[index], items_[index]); EFI_ERROR(status)) return status;
    }
    return LayOut();
  }

  [[nodiscard]] EFI_STATUS RunTextBoxLoop() {
    const ActionScope action;
    if (!action) return EFI_OUT_OF_RESOURCES;
    const ScopedValue draw(PopupEditBox::Class.Draw, Method<DrawTextBoxField>);
    SavedScreen under = SaveTextScreen();
    const bool cursorVisible = gST->ConOut->Mode->CursorVisible;
    std::optional<EFI_STATUS> outcome;
    while (!outcome) {
      Draw();
      WaitForKey(*action);
      outcome = HandleKey(*action);
    }
    RestoreTextScreen(std::move(under));
    IgnoreStatus(gST->ConOut->EnableCursor(gST->ConOut, cursorVisible), "the console shows what it can");
    return *outcome;
  }

  void CopyTextsOut() const {
    for (size_t index = 0; index < items_.size(); ++index) {
      StrCopy({items_[index].text, items_[index].maxLength + size_t{1}}, fields_[index].box->Text());
    }
  }

 private:
  struct Field {
    MadeUpOpcode<EFI_IFR_STRING> question;
    ObjectPtr<PopupEditBox> box;
  };

  [[nodiscard]] EFI_STATUS BuildWindow(EFI_STRING_ID title) {
    window_ = MakeObject<PopupWindow>();
    if (!window_) return EFI_OUT_OF_RESOURCES;
    subtitle_ = MakeUpSubtitle(title);
    IgnoreStatus(window_->Initialize(MakeUpRecord(strings_, subtitle_.opcode.Header, ControlType::String)),
                 "a text object that cannot lay itself out or draw leaves the screen as it was");
    window_->UsePopupColours();
    window_->border = window_->legendMode = true;
    if (title != kNoString) window_->title = GetHiiString(strings_, title);
    return window_->title ? EFI_SUCCESS : EFI_UNSUPPORTED;
  }

  [[nodiscard]] EFI_STATUS BuildField(Field& field, const TextBoxItem& item) const {
    if (!item.text || item.maxLength == 0) return EFI_INVALID_PARAMETER;
    field = {MakeUpStringQuestion(item.label, item.maxLength), MakeObject<PopupEditBox>()};
    if (!field.box) return EFI_OUT_OF_RESOURCES;
    LogIfFailed(field.box->SetMode(item.masked ? EditMode::Masked : EditMode::Plain), u"SetMode");
    const EFI_STATUS status =
        field.box->Initialize(MakeUpRecord(strings_, field.question.opcode.Header, ControlType::String));
    field.box->savedScreen.reset();  // the loop restores the screen once, for all fields
    return EFI_ERROR(status) ? status : field.box->SetText(item.text);
  }

  [[nodiscard]] EFI_STATUS LayOut() {
    UINTN label = 0;
    UINTN length = 0;
    for (const Field& field : fields_) {
      label = std::max(label, GetTextColumns(field.box->title.get()));
      length = std::max<UINTN>(length, field.box->maxLength);
    }
    UINTN width = label + length + 12;
    UINTN offset = label + 6;
    if (const UINTN title = GetTextColumns(window_->title.get()); title + 4 > width) {
      width = title + 8;
      offset = label + (width - length - label - 2) / 2;
    }
    const UINTN height = fields_.size() + 2;
    if (width + 2 > TextColumns || height + 2 > TextRows) return EFI_UNSUPPORTED;
    IgnoreStatus(window_->SetSize(width, height),
                 "a text object that cannot lay itself out or draw leaves the screen as it was");
    window_->Centre();
    UINTN row = window_->row;
    for (const Field& field : fields_)
      IgnoreStatus(field.box->SetPosition(window_->column + offset, ++row),
                   "a text object that cannot lay itself out or draw leaves the screen as it was");
    return EFI_SUCCESS;
  }

  void Draw() const {
    IgnoreStatus(window_->Draw(), "a text object that cannot lay itself out or draw leaves the screen as it was");
    for (size_t index = 0; index < fields_.size(); ++index) {
      IgnoreStatus(fields_[index].box->SetFocus(index == focus_),
                   "a text object's callback and focus are plain fields, set whatever the result");
      IgnoreStatus(fields_[index].box->Draw(),
                   "a text object that cannot lay itself out or draw leaves the screen as it was");
    }
    FlushTextScreen();
    PlaceCursor(*fields_[focus_].box);
  }

  bool PassesFilter(CHAR16 character) const {
    const bool digit = character >= u'0' && character <= u'9';
    const bool letter = (character >= u'A' && character <= u'Z') || (character >= u'a' && character <= u'z');
    switch (items_[focus_].filter) {
      case TextBoxFilter::Digits: return digit;
      case TextBoxFilter::Letters: return letter;
      case TextBoxFilter::LettersAndDigits: return letter || digit;
      case TextBoxFilter::Custom: return !filter_ || filter_(focus_, character, fields_[focus_].box->Text());
      default: return true;
    }
  }

  // Gives the box's result when the key ends it.
  std::optional<EFI_STATUS> HandleKey(InputAction& action) {
    const size_t last = fields_.size() - 1;
    switch (action.Code()) {
      case ACTION_ESCAPE: return EFI_ABORTED;
      case ACTION_ENTER:
        if (focus_ == last) return EFI_SUCCESS;
        [[fallthrough]];
      case ACTION_DOWN:
      case ACTION_TAB: focus_ = std::min(focus_ + 1, last); break;
      case ACTION_UP: focus_ -= focus_ > 0; break;
      case ACTION_HOME: focus_ = 0; break;
      case ACTION_END: focus_ = last; break;
      default:
        const CHAR16 character = action.key.unicodeChar;
        if (character < u' ' || PassesFilter(character))
          IgnoreStatus(fields_[focus_].box->HandleInput(action),
                       "a key that the object declines is dropped: nothing else here takes it");
    }
    return std::nullopt;
  }

  EFI_HII_HANDLE strings_;
  std::span<TextBoxItem> items_;
  TextBoxFilterFunction filter_;
  MadeUpOpcode<EFI_IFR_SUBTITLE> subtitle_;
  ObjectPtr<PopupWindow> window_;
  Vector<Field> fields_;
  size_t focus_ = 0;
};

}  // namespace

[[nodiscard]] EFI_STATUS ShowTextEntryBox(EFI_HII_HANDLE strings, EFI_STRING_ID title, TextBoxItem* items,
                                          uint16_t count, TextBoxFilterFunction filter) {
  if (!strings) return EFI_UNSUPPORTED;
  if (!items || count == 0) return EFI_INVALID_PARAMETER;
  const ScopedTpl level(TPL_APPLICATION);
  TextEntryBox box(strings, {items, count}, filter);
  if (const EFI_STATUS status = box.Build(title); EFI_ERROR(status)) return status;
  const PixelBackup pixels;
  const EFI_STATUS status = box.RunTextBoxLoop();
  if (!EFI_ERROR(status)) box.CopyTextsOut();
  return status;
}
