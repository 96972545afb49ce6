// A popup with a message, above a row of buttons or a progress bar. Enter reports the selected button, Esc button 1.
#pragma once

#include "platform/partners/post_manager.h"
#include "platform/vector.h"
#include "textui/message_calls.h"
#include "textui/objects/made_up_opcodes.h"
#include "textui/objects/memo_control.h"
#include "textui/objects/popup_window.h"
#include "textui/text_screen.h"

struct MessageBox : PopupWindow {
  using Base = PopupWindow;
  struct Methods : Base::Methods {
    // After Initialize. The low half is one of MessageBoxButtons, the high half the message's TextAlignment.
    EFI_STATUS (*SetType)(MessageBox& box, uint8_t type);
  };
  static Methods Class;

  EFI_STATUS SetType(uint8_t value) { return Slots<Methods>().SetType(*this, value); }

  // Initialize, with a record made up for the descriptor, and SetType.
  EFI_STATUS Prepare(const MessageDescriptor& message, uint8_t boxType);
  // Shows another string of the same package list. The box grows if it must.
  void SetMessage(EFI_STRING_ID message);

  uint8_t ButtonKind() const { return type & 0x0F; }

  // The owner sets these before Initialize.
  PoolPtr<CHAR16> footer;
  uint32_t colourKind = kBoxColourDefault;
  Vector<EFI_STRING_ID> customButtons;  // of the program's own strings

  UINTN progress = 0;       // in percent
  SavedScreen savedScreen;  // Initialize takes one only while setup runs
  MessageDescriptor descriptor;
  MadeUpOpcode<EFI_IFR_SUBTITLE> memoOpcode;
  ObjectPtr<MemoControl> memo;
  uint8_t type = kBoxNoButtons;
  uint8_t selectedButton = 0;
};

// Its context is the byte that is to receive the button.
EFI_STATUS MessageBoxExCallback(void* context, RootObject& box, const CallbackData* data);

// Runs the box on CurrentAction, and gives the button chosen.
uint8_t RunMessageBoxLoop(MessageBox& box);
