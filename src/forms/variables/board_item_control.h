// The variable by which the board switches some items of the screens on and off, and tells what it set up itself.
#pragma once

#include "lib/variables.h"

struct BoardItemControl {
  uint8_t reserved1;
  uint8_t bootMenuKey;  // F8 opens the boot menu in simple mode
  uint8_t reserved2[5];
  uint8_t keepPostPrompt;  // the POST screen shows how to enter setup
  uint8_t reserved3;
  uint8_t leaveItemOut;
  uint8_t reserved4[11];
  uint8_t boardMasterPassword;  // 1: the board set the drives' master password
  uint8_t reserved5[2];
  uint8_t internetUpdate;  // the update utility offers the update over the internet
  uint8_t reserved6[4];
};
static_assert(sizeof(BoardItemControl) == 29 && offsetof(BoardItemControl, leaveItemOut) == 9);
static_assert(offsetof(BoardItemControl, boardMasterPassword) == 21);
static_assert(offsetof(BoardItemControl, keepPostPrompt) == 7 && offsetof(BoardItemControl, internetUpdate) == 24);

inline constexpr EFI_GUID kBoardItemControlGuid = "0024FD50-3BC1-436C-BDDD-2C92515C1285"_guid;

inline std::optional<BoardItemControl> ReadBoardItemControl() {
  return ReadVariableAs<BoardItemControl>(u"SIBoardItemControl", kBoardItemControlGuid);
}
