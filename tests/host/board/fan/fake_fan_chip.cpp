/*
 * Adds each register access to a text log and then serves it from an array. The protocol's
 * functions get no object, so they reach the fake through a static pointer, which leaves room for
 * one fake at a time.
 */
#include "tests/host/board/fan/fake_fan_chip.h"

#include <cstdio>

#include "board/fan/fan_chip.h"
#include "tests/host/uefi/handles.h"
#include "tests/host/uefi/implement.h"

FakeFanChip* FakeFanChip::current_ = nullptr;

namespace {

void Note(std::string& log, const char* format, uint8_t bank, uint8_t index, uint8_t value = 0) {
  char entry[16];
  std::snprintf(entry, sizeof entry, format, bank, index, value);
  if (!log.empty()) log += ' ';
  log += entry;
}

}  // namespace

FakeFanChip::FakeFanChip() {
  current_ = this;
  host::Implement(protocol.ReadRegister, [](uint8_t bank, uint8_t index, uint8_t* value) {
    // The log shows the bank as it was passed; only the array index is folded into four banks.
    Note(current_->log_, "r%u:%02x", bank, index);
    *value = current_->registers_[bank & 3][index];
    return EFI_SUCCESS;
  });
  host::Implement(protocol.WriteRegister, [](uint8_t bank, uint8_t index, uint8_t value) {
    Note(current_->log_, "w%u:%02x=%02x", bank, index, value);
    current_->registers_[bank & 3][index] = value;
    return EFI_SUCCESS;
  });
  host::Install(&protocol);
  UseFanChip(&protocol);
}

FakeFanChip::~FakeFanChip() {
  // Detaches the fan code before the protocol member goes away.
  UseFanChip(nullptr);
  current_ = nullptr;
}
