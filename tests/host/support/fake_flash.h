// A flash part on the host's physical bus, for the board's flash writer.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/host/uefi/data.h"
#include "tests/host/uefi/hardware.h"
#include "virtual-board/flash_checker/flash_writer.h"

namespace host {

// A one-byte-wide flash part with the Intel command set, as QEMU has it: programming can only clear bits.
class FakeFlash {
 public:
  static constexpr EFI_PHYSICAL_ADDRESS kBase = 0xFF400000;

  explicit FakeFlash(size_t size) : cells(size, 0xFF) {
    host::Hardware().onReadPhysical = [this](EFI_PHYSICAL_ADDRESS address, UINTN) { return Read(address); };
    host::Hardware().onWritePhysical = [this](EFI_PHYSICAL_ADDRESS address, UINTN, uint32_t value) {
      Write(address, value);
    };
  }
  ~FakeFlash() {
    host::Hardware().onReadPhysical = nullptr;
    host::Hardware().onWritePhysical = nullptr;
  }

  host::Bytes cells;
  size_t erases = 0;
  size_t stuckBlock = SIZE_MAX;  // a worn block whose bits no longer clear

 private:
  uint32_t Read(EFI_PHYSICAL_ADDRESS address) const {
    if (state_ != State::kArray) return status_;
    return cells.at(address - kBase);
  }

  void Write(EFI_PHYSICAL_ADDRESS address, uint8_t value) {
    const size_t at = address - kBase;
    ASSERT_LT(at, cells.size());
    if (state_ == State::kProgram) {
      if (at / vboard::kFlashBlockSize == stuckBlock)
        status_ |= 0x10;
      else
        cells[at] &= value;
      state_ = State::kStatus;
      return;
    }
    if (state_ == State::kErase && value == 0xD0) {
      const size_t first = at / vboard::kFlashBlockSize * vboard::kFlashBlockSize;
      std::fill_n(cells.begin() + first, vboard::kFlashBlockSize, 0xFF);
      ++erases;
      state_ = State::kStatus;
      return;
    }
    switch (value) {
      case 0x10: state_ = State::kProgram; break;
      case 0x20: state_ = State::kErase; break;
      case 0x50: status_ = 0x80; break;
      case 0x70: state_ = State::kStatus; break;
      case 0xFF: state_ = State::kArray; break;
      default: state_ = State::kStatus; status_ |= 0x30;  // a sequence error
    }
  }

  enum class State { kArray, kStatus, kProgram, kErase } state_ = State::kArray;
  uint8_t status_ = 0x80;
};

}  // namespace host
