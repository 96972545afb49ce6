// A popup in which a text is typed, always at its end. The record is that of a STRING or PASSWORD question.
// Enter reports the text, and Esc takes the changes back and reports null.
#pragma once

#include "platform/vector.h"
#include "textui/objects/popup_window.h"
#include "textui/text_screen.h"

enum class EditMode : uint8_t { Plain = 0, Masked = 1 };

struct PopupEditBox : PopupWindow {
  using Base = PopupWindow;
  struct Methods : Base::Methods {
    EFI_NODISCARD EFI_STATUS (*SetMode)(PopupEditBox& box, EditMode mode);
    // Null is an empty text. What exceeds the question's maximum length is cut.
    EFI_NODISCARD EFI_STATUS (*SetText)(PopupEditBox& box, const CHAR16* text);
  };
  static Methods Class;

  ~PopupEditBox();

  [[nodiscard]] EFI_STATUS SetMode(EditMode value) { return Slots<Methods>().SetMode(*this, value); }
  [[nodiscard]] EFI_STATUS SetText(const CHAR16* value) { return Slots<Methods>().SetText(*this, value); }

  const CHAR16* Text() const { return text.empty() ? u"" : text.data(); }
  // With mask characters, if it is masked. Null when memory runs out.
  PoolPtr<CHAR16> ShownText() const;

  SavedScreen savedScreen;
  EditMode mode = EditMode::Plain;
  uint16_t maxLength = 0;
  // From Initialize on, both have room for the maximum length and a terminator.
  Vector<CHAR16> text;
  Vector<CHAR16> backup;  // from before the first change
};
